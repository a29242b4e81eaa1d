// The browser's find: a new text from row 25, the next and previous employer holding it,
// Esc, and the selection as its limit, on real list files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_fixture.h"
#include "employer/employer_list.h"
#include "host/dos.h"
#include "host/posix_dos.h"
#include "support/engine_start.h"
#include "support/temp_dir.h"
#include "ui/conventions.h"

namespace vx {
namespace {

using test::Browse;

constexpr KeyCode kF3 = Extended(0x3D);
constexpr KeyCode kShiftF3 = Extended(0x56);
constexpr uint8_t kReverse = 0x70;

struct Person {
  std::string company, first, last, title, address1, address2, state = "OH";
};

// The list `block` holding these employers, closed.
void WriteEmployers(Program& program, const std::string& block, const std::vector<Person>& people) {
  Engine& engine = program.engine;
  ASSERT_TRUE(CreateEmployerList(engine, block).ok());
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, block, false, false).ok()) << engine.EngineError;
  for (const Person& p : people) {
    EmployerRecord r = NewEmployerRecord();
    r.Company = p.company;
    r.FirstName = p.first;
    r.LastName = p.last;
    r.Title = p.title;
    r.Address1 = p.address1;
    r.Address2 = p.address2;
    r.State = p.state;
    r.StateNumber = static_cast<uint16_t>(StateNumberOf(p.state));
    int32_t number = 0;
    ASSERT_TRUE(AddEmployer(engine, list, r, number).ok()) << engine.EngineError;
  }
  engine.CloseBlock(list);
}

// In company order. "Placme Tools" holds "acm" after Delta Foods, so that a find of "acm" from
// there that walked instead of jumping by the company index would stop on it; and "Müller"
// is written as the code page has it (ü is 0x81).
const std::vector<Person> kPeople = {
    {"Acme Corp", "Jane", "Doe", "Buyer", "1 Main St", "Akron OH 44301"},
    {"Baker Supply", "Tom", "Hill", "Owner", "20 Oak Ave", "Toledo OH 43604"},
    {"Delta Foods", "Ann", "Stone", "Manager", "3 Elm St", "Canton OH 44702"},
    {"Kessler & Sons", "Karl", "M\x81ller", "President", "9 Pine Rd", "Parma OH 44129"},
    {"Northwind", "Sue", "Park", "Clerk", "5 Lake Dr", "Dayton OH 45402"},
    {"Placme Tools", "Bob", "Ray", "Foreman", "7 Mill St", "Lima OH 45801"},
    {"Zenith Radio", "Eve", "Cole", "Director", "8 Hill Rd", "Xenia OH 45385"},
};

// Where a field stands in the current panel (rows 9 to 15): the name line on row 11, title
// 12, company 13, the address lines 14 and 15.
struct Marked {
  int col, row;
  std::string text;
};

TEST_F(Browse, FindGoesToTheEmployerHoldingTheText) {
  struct Case {
    const char* what;
    std::vector<KeyCode> before;  // moves before the find
    std::string typed;
    const char* company;  // the current employer afterwards
    Marked marked;        // the field shown in reverse
  };
  const Case cases[] = {
      {"a company prefix jumps by the index", {key::kDown, key::kDown}, "acm", "Acme Corp", {1, 13, "Acme Corp"}},
      {"a last name in the middle of the list", {}, "stone", "Delta Foods", {5, 11, "Stone"}},
      {"a word of the second address line", {}, "DAYTON", "Northwind", {1, 15, "Dayton OH 45402"}},
      {"an accented name by its plain spelling", {}, "muller", "Kessler & Sons", {6, 11, "M\x81ller"}},
      {"a title", {}, "forem", "Placme Tools", {1, 12, "Foreman"}},
      {"past the end and on from the beginning", {key::kEnd}, "hill", "Baker Supply", {5, 11, "Hill"}},
  };
  WriteEmployers(t.program, "jobfile1", kPeople);
  // With the list's records in memory (mapped), and read from the file one by one.
  for (const bool mapped : {true, false}) {
    if (!mapped) t.dos.FailFrom(DosOp::Map, 1, dos_error::kInvalidFunction);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mapped ? ", mapped" : ", read"));
      ShippedList();
      for (KeyCode k : c.before) t.device.Press(k);
      t.device.Type("/" + c.typed + "\r");
      const Screen& s = WaitingScreen();
      EXPECT_EQ(CurrentCompany(s), c.company);
      EXPECT_EQ(s.TextAt(c.marked.col, c.marked.row, static_cast<int>(c.marked.text.size())), c.marked.text);
      EXPECT_TRUE(test::AttrRun(s, c.marked.col, c.marked.row, static_cast<int>(c.marked.text.size()), kReverse))
          << s.Dump();
      const int after = c.marked.col + static_cast<int>(c.marked.text.size());
      EXPECT_EQ(s.At(after, c.marked.row).attr, 0x0F) << "only the field";
      EXPECT_NE(test::FindOnRow(s, 25, "<PgUp>"), 0) << "the key bar is back";
    }
  }
}

// A removed employer's slot still holds its fields (all but the first bytes): it is no
// employer, and a find does not stop on it.
TEST_F(Browse, FindPassesOverARemovedEmployer) {
  WriteEmployers(t.program, "jobfile2", kPeople);
  AdditionalList();
  t.device.Press({key::kDown, key::kDown});  // Delta Foods, Ann Stone
  t.device.Type("ry\r");
  t.device.Press(key::kHome);
  t.device.Type("/stone\r");
  const Screen& s = WaitingScreen();
  EXPECT_NE(test::FindOnRow(s, 12, "Not found: \"stone\""), 0) << s.Dump();
}

TEST_F(Browse, FindSaysNotFoundAndLeavesTheWindow) {
  WriteEmployers(t.program, "jobfile1", kPeople);
  ShippedList();
  t.device.Press(key::kDown);
  std::vector<Screen> screens;
  t.device.OnWait([&](const Screen& s) { screens.push_back(s); });
  t.device.Type("/zebra\r");
  t.device.Press(key::kReturn);
  const Screen& after = WaitingScreen();
  ASSERT_GE(screens.size(), 2u);
  const Screen& message = screens[screens.size() - 2];
  EXPECT_NE(test::FindOnRow(message, 12, "Not found: \"zebra\""), 0) << message.Dump();
  EXPECT_EQ(CurrentCompany(after), "Baker Supply");
  EXPECT_EQ(PreviousCompany(after), "Acme Corp");
  EXPECT_EQ(test::FindOnRow(after, 12, "Not found"), 0);
}

// Three employers of Columbus among others: F3, N and P (either case), Shift-F3, each from
// the current employer, round the ends both ways.
TEST_F(Browse, NextAndPreviousStepThroughTheMatches) {
  WriteEmployers(t.program, "jobfile1",
                 {{"Acme Corp", "", "Doe", "", "", "Akron OH"},
                  {"Baker Supply", "", "Hill", "", "", "Columbus OH"},
                  {"Delta Foods", "", "Stone", "", "", "Canton OH"},
                  {"Kessler & Sons", "", "Ray", "", "", "COLUMBUS OH"},
                  {"Northwind", "", "Park", "", "", "Dayton OH"},
                  {"Placme Tools", "", "Lee", "", "", "columbus oh"},
                  {"Zenith Radio", "", "Cole", "", "", "Xenia OH"}});
  // With the list's records in memory (mapped), and read from the file one by one.
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "read");
    if (!mapped) t.dos.FailFrom(DosOp::Map, 1, dos_error::kInvalidFunction);
    ShippedList();
    std::vector<std::string> shown;
    t.device.OnWait([&](const Screen& s) { shown.push_back(CurrentCompany(s)); });
    t.device.Type("/columbus\r");
    const std::vector<KeyCode> steps = {'n', 'N', kF3, 'p', 'P', kShiftF3, kShiftF3, kF3};
    for (KeyCode k : steps) t.device.Press(k);
    WaitingScreen();
    // The waits: the window, "/" and each typed key in the prompt, then one after each find.
    const std::vector<std::string> expected = {"Baker Supply", "Kessler & Sons", "Placme Tools",
                                               "Baker Supply", "Placme Tools",   "Kessler & Sons",
                                               "Baker Supply", "Placme Tools",   "Baker Supply"};
    ASSERT_GE(shown.size(), expected.size());
    const std::vector<std::string> afterFinds(shown.end() - static_cast<std::ptrdiff_t>(expected.size()), shown.end());
    EXPECT_EQ(afterFinds, expected);
    t.device.OnWait(nullptr);
  }
}

TEST_F(Browse, EscInTheFindPromptLeavesTheWindowAsItWas) {
  WriteEmployers(t.program, "jobfile1", kPeople);
  ShippedList();
  t.device.Press(key::kDown);
  std::vector<Screen> screens;
  t.device.OnWait([&](const Screen& s) { screens.push_back(s); });
  t.device.Press(kF3);
  t.device.Type("zen");
  t.device.Press(key::kEsc);
  const Screen& s = WaitingScreen();
  ASSERT_GE(screens.size(), 3u);
  // The waits from the end: the window after Esc, the prompt waiting for Esc, for n, e, z;
  // the window waiting for F3.
  ASSERT_GE(screens.size(), 6u);
  const Screen& prompt = screens[screens.size() - 2];
  EXPECT_EQ(prompt.TextAt(2, 25, 9), "Find: zen") << prompt.Dump();
  const Screen& before = screens[screens.size() - 6];
  EXPECT_EQ(CurrentCompany(before), "Baker Supply");
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      ASSERT_EQ(s.At(col, row), before.At(col, row)) << "column " << col << ", row " << row;
  EXPECT_EQ(CurrentCompany(s), "Baker Supply");
}

// The headless console that notes whether row 25 said "Searching..." while the program was
// busy (showing the screen without waiting for a key).
class WatchingDevice : public HeadlessDevice {
 public:
  void Show(const Screen& screen, bool waiting) override {
    if (!waiting && screen.RowText(25).find("Searching...") != std::string::npos) busyShown = true;
    HeadlessDevice::Show(screen, waiting);
  }
  bool busyShown = false;
};

// A list long enough for the walk to look at the keyboard on its way: the one employer
// holding "quasar" is the last.
std::vector<Person> LongList() {
  std::vector<Person> people;
  for (int i = 0; i < 2500; ++i) {
    char company[16];
    std::snprintf(company, sizeof company, "Firm %05d", i);
    people.push_back({company, "", "Lee", "", "", i == 2499 ? "Quasar Park" : "Akron OH"});
  }
  return people;
}

TEST_F(Browse, EscStopsALongFindAndItSaysItIsSearching) {
  struct Case {
    const char* what;
    int64_t step;  // milliseconds the program clock moves on at each reading
    bool esc;
    const char* company;
    bool busyShown;
  };
  const Case cases[] = {
      {"a slow find says so and Esc stops it", 150, true, "Firm 00000", true},
      {"without Esc it goes on to the end", 150, false, "Firm 02499", true},
      {"a quick find says nothing", 0, false, "Firm 02499", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    WatchingDevice device;
    Console console{device};
    PosixDos dos{dir.path()};
    FixedClock clock{Date{1992, 6, 15}};
    clock.SetStep(c.step);
    Program program{console, dos, clock};
    SetUpColours(program);
    test::StartEngine(program.engine);
    WriteEmployers(program, "jobfile1", LongList());
    device.Press(key::kF10);
    device.Type("/quasar\r");
    if (c.esc) device.Press(key::kEsc);  // typed while the walk runs
    EXPECT_THROW(ViewSearchAdd(program), ScriptExhausted);
    const Screen& s = device.LastWaitScreen();
    EXPECT_EQ(CurrentCompany(s), c.company);
    EXPECT_EQ(test::FindOnRow(s, 12, "Not found"), 0) << "a stopped find says nothing more";
    EXPECT_EQ(device.busyShown, c.busyShown);
    program.engine.CloseAllBlocks();
  }
}

// Region 2 (Mid-West: OH) selected; the Californian employer is not found, neither by its
// company nor by a word of its address, and the Ohio ones are.
TEST_F(Browse, FindKeepsToTheSelection) {
  struct Case {
    std::string typed;
    const char* company;  // "" for not found
  };
  const Case cases[] = {{"zeta", ""}, {"fresno", ""}, {"canton", "Delta Foods"}, {"zen", "Zenith Radio"}};
  WriteEmployers(t.program, "jobfile1",
                 {{"Acme Corp", "", "Doe", "", "", "Akron OH"},
                  {"Delta Foods", "", "Stone", "", "", "Canton OH"},
                  {"Zeta Farms", "", "Ruiz", "", "", "Fresno CA", "CA"},
                  {"Zenith Radio", "", "Cole", "", "", "Xenia OH"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    t.device.Press({key::kDown, key::kReturn, 'R', key::kReturn, '2', key::kF10});
    t.device.Type("/" + c.typed + "\r");
    const Screen& s = WaitingScreen();
    if (*c.company) {
      EXPECT_EQ(CurrentCompany(s), c.company);
    } else {
      EXPECT_NE(test::FindOnRow(s, 12, "Not found"), 0) << s.Dump();
    }
  }
}

TEST_F(Browse, TheHelpNamesTheFindKeys) {
  WriteEmployers(t.program, "jobfile1", kPeople);
  ShippedList();
  const Screen& top = WaitingScreen();
  const char* help = "/,<F3> : Find   N,<F3> : Next   P,<Shift-F3> : Previous";
  EXPECT_NE(test::FindOnRow(top, 2, help), 0);
  EXPECT_EQ(top.TextAt(25, 3, 28), "Arrow \x18\x19 : Scroll ONE Record") << "the help as it was";
  ShippedList();
  t.device.Press(key::kEnd);
  const Screen& bottom = WaitingScreen();
  EXPECT_NE(test::FindOnRow(bottom, 18, help), 0) << bottom.Dump();
  EXPECT_EQ(bottom.TextAt(28, 22, 17), "<Esc> : Main Menu");
}

}  // namespace
}  // namespace vx
