// The browser's three-record window on its own: moves, ends, ranges and changes to the list,
// over a list cursor on real list files, with nothing drawn.
#include "browse/browse_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "employer/employer_list.h"
#include "store/errors.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"

namespace vx {
namespace {

using Move = void (BrowseWindow::*)();

struct Window : ::testing::Test {
  test::TestProgram t;
  Engine& engine = t.program.engine;
  FileBlock* list = nullptr;
  SearchCriteria criteria;

  void SetUp() override { test::StartEngine(engine); }
  void TearDown() override {
    if (list) engine.CloseBlock(list);
  }
  // The shipped list with one employer of each name (state OH, unless given after a colon).
  void Open(std::initializer_list<const char*> names) {
    std::vector<test::Employer> employers;
    for (std::string name : names) {
      const size_t colon = name.find(':');
      const std::string state = colon == std::string::npos ? "OH" : name.substr(colon + 1);
      employers.push_back({name.substr(0, colon), "Lee", state, "A"});
    }
    test::WriteList(t.program, "jobfile1", employers);
    ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile1", false, false).ok());
  }
  // The company the cursor's record number names, read from the list.
  std::string CompanyAt(int32_t number) {
    EmployerBytes bytes{};
    engine.ReadRecord(list, number, bytes);
    return engine.EngineOk ? DecodeEmployer(bytes).Company : "(unreadable)";
  }
  // previous / current / next, "-" for an empty place; and whether the cursor stands on the
  // current record (by key and by record number).
  std::string Shown(const BrowseWindow& window, const ListCursor& cursor) {
    std::string shown;
    for (const EmployerRecord* r : {&window.Previous(), &window.Current(), &window.Following()})
      shown += (shown.empty() ? "" : " / ") + (IsEmptyRecord(*r) ? std::string("-") : r->Company);
    if (!IsEmptyRecord(window.Current())) {
      EXPECT_EQ(cursor.Key(), CompanyKey(window.Current(), kCompanyIndex)) << shown << ": the cursor's key";
      EXPECT_EQ(CompanyAt(cursor.RecordNumber()), window.Current().Company) << shown << ": the cursor's record";
    }
    return shown;
  }
};

struct Case {
  const char* what;
  std::vector<Move> moves;  // after Home, as the browser opens
  const char* shown;
};

void RunCases(Window& w, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListCursor cursor(w.engine, w.list, w.criteria);
    BrowseWindow window(cursor);
    window.Home();
    for (Move move : c.moves) (window.*move)();
    EXPECT_EQ(w.Shown(window, cursor), c.shown);
    EXPECT_EQ(window.TakeWalkFailure(), 0);
  }
}

constexpr Move kDown = &BrowseWindow::Down, kUp = &BrowseWindow::Up, kPgDn = &BrowseWindow::PageDown,
               kPgUp = &BrowseWindow::PageUp, kHome = &BrowseWindow::Home, kEnd = &BrowseWindow::End;

TEST_F(Window, MovesStopAtBothEnds) {
  Open({"Delta", "Acme", "Gamma", "Baker", "Fjord", "Cobalt", "Echo"});
  RunCases(*this, {
                      {"Home", {}, "- / Acme / Baker"},
                      {"Up on the first", {kUp}, "- / Acme / Baker"},
                      {"Down", {kDown}, "Acme / Baker / Cobalt"},
                      {"Down, Down, Up", {kDown, kDown, kUp}, "Acme / Baker / Cobalt"},
                      {"PgDn: three down", {kPgDn}, "Cobalt / Delta / Echo"},
                      {"PgDn twice: the last", {kPgDn, kPgDn}, "Fjord / Gamma / -"},
                      {"PgDn past the end stops on the last", {kPgDn, kPgDn, kPgDn}, "Fjord / Gamma / -"},
                      {"End", {kEnd}, "Fjord / Gamma / -"},
                      {"Down on the last", {kEnd, kDown}, "Fjord / Gamma / -"},
                      {"Up from the end", {kEnd, kUp}, "Echo / Fjord / Gamma"},
                      {"PgUp from the end", {kEnd, kPgUp}, "Cobalt / Delta / Echo"},
                      {"PgUp past the beginning stops on the first", {kDown, kPgUp}, "- / Acme / Baker"},
                      {"Home from the end", {kEnd, kHome}, "- / Acme / Baker"},
                      {"End, then Home, then End", {kEnd, kHome, kEnd}, "Fjord / Gamma / -"},
                  });
}

// The company range bounds every move: Home finds the first key not below the start, End the
// last key that begins with the end or sorts below it; a record outside ends the walk.
TEST_F(Window, TheRangeAndTheSearchOptionBoundTheMoves) {
  Open({"Acme", "Lark", "Mason:OT", "Nimbus", "Smith & Sons:OT", "Smithy", "Sparrow:OT", "Zeta"});
  criteria.StartCompany = "M";
  criteria.EndCompany = "SMITH";
  RunCases(*this, {
                      {"Home", {}, "- / Mason / Nimbus"},
                      {"Up before the start", {kUp}, "- / Mason / Nimbus"},
                      {"End", {kEnd}, "Smith & Sons / Smithy / -"},
                      {"Down past the end", {kEnd, kDown}, "Smith & Sons / Smithy / -"},
                      {"PgDn", {kPgDn}, "Smith & Sons / Smithy / -"},
                      {"PgUp from the end", {kEnd, kPgUp}, "- / Mason / Nimbus"},
                  });
  criteria.SearchOption = 2;  // by region: Other
  criteria.Region = 5;
  RunCases(*this, {
                      {"region: Home", {}, "- / Mason / Smith & Sons"},
                      {"region: Down", {kDown}, "Mason / Smith & Sons / -"},
                      {"region: End", {kEnd}, "Mason / Smith & Sons / -"},
                  });
  criteria.StartCompany = "A";
  criteria.EndCompany = "Z";
  RunCases(*this, {{"region, no range: End", {kEnd}, "Smith & Sons / Sparrow / -"}});
}

TEST_F(Window, NothingSelectedLeavesTheWindowEmpty) {
  Open({"Acme", "Baker"});
  criteria.StartCompany = "ZZ";
  RunCases(*this, {{"Home", {}, "- / - / -"}, {"End", {kEnd}, "- / - / -"}, {"Down", {kDown}, "- / - / -"}});
  criteria.StartCompany = "A";
  criteria.PrintableCount = 0;
  criteria.NonPrintableCount = 0;
  RunCases(*this, {{"the last count found none: Home looks no further", {}, "- / - / -"}});
}

// A removed record leaves the window as Down, Up, Up, Down over the list without it leave it:
// the record before becomes current, with its neighbours as they now are.
TEST_F(Window, ARemovalInTheMiddle) {
  Open({"Acme", "Baker", "Cobalt", "Delta", "Echo"});
  ListCursor cursor(engine, list, criteria);
  BrowseWindow window(cursor);
  window.Home();
  window.Down();
  window.Down();
  ASSERT_EQ(Shown(window, cursor), "Baker / Cobalt / Delta");
  ASSERT_TRUE(RemoveEmployer(engine, list, cursor.RecordNumber(), window.Current()).ok());
  window.AfterRemoval();
  EXPECT_EQ(Shown(window, cursor), "Acme / Baker / Delta");
  window.Down();
  EXPECT_EQ(Shown(window, cursor), "Baker / Delta / Echo") << "Cobalt is gone from the walk";
  EXPECT_EQ(window.TakeWalkFailure(), 0);
}

TEST_F(Window, AnAddedRecordTakesItsPlaceBesideTheCurrentOne) {
  Open({"Acme", "Baker", "Delta"});
  ListCursor cursor(engine, list, criteria);
  BrowseWindow window(cursor);
  window.Home();
  window.Down();
  ASSERT_EQ(Shown(window, cursor), "Acme / Baker / Delta");
  EmployerRecord added = NewEmployerRecord();
  added.Company = "Cobalt";
  added.LastName = "Lee";
  int32_t number = 0;
  ASSERT_TRUE(AddEmployer(engine, list, added, number).ok());
  window.AfterAdd();
  EXPECT_EQ(Shown(window, cursor), "Acme / Baker / Cobalt");
}

// An entry that names no record ends the walk as an end would, and its error is given once.
TEST_F(Window, AnEngineErrorEndsTheMoveAndIsGivenOnce) {
  Open({"Acme", "Baker"});
  engine.InsertKey(list, kCompanyIndex, 9999, "BZZZ");
  ListCursor cursor(engine, list, criteria);
  BrowseWindow window(cursor);
  window.Home();
  EXPECT_EQ(window.TakeWalkFailure(), 0);
  window.Down();
  EXPECT_EQ(Shown(window, cursor), "Acme / Baker / -");
  EXPECT_EQ(window.TakeWalkFailure(), engine_error::kReadPastEnd);
  EXPECT_EQ(window.TakeWalkFailure(), 0);
}

}  // namespace
}  // namespace vx
