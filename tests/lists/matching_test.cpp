/*
 * Tests how employers are selected and counted. MatchesCriteria is checked alone over a table of
 * criteria and records. The Counting fixture writes an eight-employer list and counts it through
 * CountSelection with a criteria window open. A count ends at a summary that waits for a key, so
 * most calls first queue Return or Esc for that wait. Results are checked against hand-worked
 * numbers or a model walk in key order, and damaged indexes must make the count return false with
 * the engine error and repair advice shown.
 */
#include "lists/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "employer/employer_list.h"
#include "lists/count_summary.h"
#include "lists/list_files.h"
#include "lists/selection_count.h"
#include "store/bytes.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// Each row sets bounds, option, region and job function, then checks the result and PastRange.
// Bounds compare on beginnings in upper case: "beta" passes start "B" and "Dz Corp" passes end
// "D". PastRange is set for a company before the start as well as after the end, but not for a
// region or job-function miss.
TEST(MatchesCriteria, TableOfCases) {
  struct Case {
    const char* name;
    std::string start, end;
    uint16_t option, region, function;
    std::string company, state, functions;
    bool matches, pastRange;
  };
  const Case cases[] = {
      {"no bounds take anything", "A", "Z", 1, 1, 1, "3M Works", "OH", "A", true, false},
      {"empty bounds are none", "", "", 1, 1, 1, "~tilde", "OH", "A", true, false},
      {"start on beginnings", "B", "Z", 1, 1, 1, "Bz Co", "OH", "A", true, false},
      {"before the start", "B", "Z", 1, 1, 1, "Azure", "OH", "A", false, true},
      {"lower case compares upper", "B", "Z", 1, 1, 1, "beta", "OH", "A", true, false},
      {"end on beginnings", "A", "D", 1, 1, 1, "Dz Corp", "OH", "A", true, false},
      {"after the end", "A", "D", 1, 1, 1, "Echo", "OH", "A", false, true},
      {"a blank company before any start", "M", "Z", 1, 1, 1, "", "OH", "A", false, true},
      {"longer start text", "ACME", "Z", 1, 1, 1, "ACM", "OH", "A", false, true},
      {"region by state", "A", "Z", 2, 5, 1, "X", "OT", "A", true, false},
      {"other region", "A", "Z", 2, 1, 1, "X", "OT", "A", false, false},
      {"DC is north-east", "A", "Z", 2, 3, 1, "X", "DC", "A", true, false},
      {"job function letter anywhere", "A", "Z", 3, 1, 2, "X", "OH", "MAC", true, false},
      {"job function missing", "A", "Z", 3, 1, 3, "X", "OH", "MAC", false, false},
      {"combined needs both", "A", "Z", 4, 2, 1, "X", "OH", "A", true, false},
      {"combined, wrong region", "A", "Z", 4, 1, 1, "X", "OH", "A", false, false},
      {"unknown option takes all", "A", "Z", 9, 1, 1, "X", "OH", "", true, false},
  };
  for (const Case& c : cases) {
    SearchCriteria criteria;
    criteria.StartCompany = c.start;
    criteria.EndCompany = c.end;
    criteria.SearchOption = c.option;
    criteria.Region = c.region;
    criteria.JobFunction = c.function;
    EmployerRecord r;
    r.Company = c.company;
    r.LastName = "Keep";
    r.State = c.state;
    r.StateNumber = static_cast<uint16_t>(StateNumberOf(c.state));
    r.JobFunctions = c.functions;
    EXPECT_EQ(MatchesCriteria(criteria, r), c.matches) << c.name;
    EXPECT_EQ(criteria.PastRange, c.pastRange) << c.name;
    // A rejected record is cleared to a default EmployerRecord; an accepted one keeps its fields,
    // LastName among them.
    if (!c.matches)
      EXPECT_EQ(r, EmployerRecord{}) << c.name << ": a rejected record is emptied";
    else
      EXPECT_EQ(r.LastName, "Keep");
  }
  // PastRange is only ever set by MatchesCriteria, so a flag already set survives a match inside
  // the range ("Mill" against start "M").
  SearchCriteria sticky;
  sticky.StartCompany = "M";
  sticky.PastRange = true;
  EmployerRecord inside;
  inside.Company = "Mill";
  EXPECT_TRUE(MatchesCriteria(sticky, inside));
  EXPECT_TRUE(sticky.PastRange) << "never cleared by the test itself";
  EmployerRecord odd;
  odd.Company = "Odd";
  odd.StateNumber = 0x0100 | 52;  // only the low byte counts
  SearchCriteria byRegion;
  byRegion.SearchOption = 2;
  byRegion.Region = 5;
  EXPECT_TRUE(MatchesCriteria(byRegion, odd));
}

// Baker Foods and Yarrow are locked and count as non-printable. The employer with a blank company
// is keyed MASON, so it falls inside a range starting at M.
struct Counting : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    test::WriteList(t.program, "jobfile1",
                    {{"Acme", "", "OH", "A"},
                     {"Baker Foods", "", "OT", "C", 1},
                     {"Cobalt", "", "OT", "CE"},
                     {"Cz Labs", "", "TX", "A"},
                     {"Delta", "", "WA", "M"},
                     {"", "Mason", "OH", "A"},
                     {"Nimbus", "", "NY", "A"},
                     {"Yarrow", "", "CA", "O", 1}});
  }
  // Counts with the criteria window on the screen, as the criteria screen does.
  bool Count(const std::string& start, const std::string& end, uint16_t option = 1, uint16_t region = 1) {
    // The window stays up until the helper returns, after the list is closed. The summary waits
    // for a key, so the caller queues it beforehand.
    SearchCriteria& c = t.program.criteria;
    c.StartCompany = start;
    c.EndCompany = end;
    c.SearchOption = option;
    c.Region = region;
    c.ListChoice = 1;
    MessageWindow window(t.screen(), kStandardMessageWindow, " Title ");
    EXPECT_TRUE(OpenShippedList(t.program));
    const bool result = CountSelection(t.program);
    EXPECT_TRUE(CloseList(t.program));
    return result;
  }
  std::pair<int, int> Counts() const {
    return {t.program.criteria.PrintableCount, t.program.criteria.NonPrintableCount};
  }
};

TEST_F(Counting, WalksTheRangeAndCounts) {
  struct Case {
    const char* name;
    std::string start, end;
    uint16_t option, region;
    std::pair<int, int> counts;
  };
  // Start M counts Mason, Nimbus and the locked Yarrow: {2, 1}. End C counts Acme, Cobalt and Cz
  // Labs plus the locked Baker Foods, {3, 1}, since "Cz Labs" begins with C. Region 5 holds the
  // two OT employers, Cobalt and the locked Baker Foods.
  const Case cases[] = {
      {"everything, locked as non-printable", "A", "Z", 1, 1, {6, 2}},
      {"start M: the blank company keyed MASON is inside the range", "M", "Z", 1, 1, {2, 1}},
      {"start N", "N", "Z", 1, 1, {1, 1}},
      {"end C stops at D", "A", "C", 1, 1, {3, 1}},
      {"start B, end C", "B", "C", 1, 1, {2, 1}},
      {"region 5", "A", "Z", 2, 5, {1, 1}},
  };
  for (const Case& c : cases) {
    t.device.PressAtWait(key::kReturn);
    Count(c.start, c.end, c.option, c.region);
    EXPECT_EQ(Counts(), c.counts) << c.name;
  }
}

TEST_F(Counting, NothingOnTheShippedListIsNoGo) {
  // Start "ZZ" lies after every key, so nothing is counted and the result is false; leaving the
  // summary with Esc also makes the result false.
  t.device.PressAtWait(key::kReturn);
  EXPECT_FALSE(Count("ZZ", "Z")) << "start ZZ: nothing counted";
  EXPECT_EQ(Counts(), (std::pair<int, int>{0, 0}));
  t.device.PressAtWait(key::kReturn);
  EXPECT_TRUE(Count("A", "Z"));
  t.device.PressAtWait(key::kEsc);
  EXPECT_FALSE(Count("A", "Z")) << "the summary left with Esc";
}

TEST_F(Counting, EscDuringTheWalkKeepsWhatWasCounted) {
  t.device.Press(key::kEsc);  // waiting before the first poll
  // The walk counts Acme before it first looks for a key, then finds Esc and stops, consuming the
  // key.
  EXPECT_FALSE(Count("A", "Z"));
  EXPECT_EQ(Counts(), (std::pair<int, int>{1, 0})) << "Acme was counted before the key was seen";
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// 65,536 printable employers must not count as none (a 16-bit count would hand on 0), and
// the count stands apart from its label.
TEST_F(Counting, CountsAreKeptInThirtyTwoBits) {
  Engine& engine = t.program.engine;
  ASSERT_TRUE(CreateEmployerList(engine, "jobfile1").ok());
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile1", false, false).ok());
  EmployerRecord r = NewEmployerRecord();
  r.Company = "ACME";
  const EmployerBytes bytes = EncodeEmployer(r);
  const std::string key = CompanyKey(r, kCompanyIndex);
  for (int i = 0; i < 65536; ++i) {
    int32_t number = 0;
    engine.InsertRecord(list, number, bytes);
    engine.InsertKey(list, kCompanyIndex, number, key);
    ASSERT_TRUE(engine.EngineOk) << engine.EngineError;
  }
  engine.CloseBlock(list);
  t.device.PressAtWait(key::kReturn);
  EXPECT_TRUE(Count("A", "Z"));
  EXPECT_EQ(t.program.criteria.PrintableCount, 65536u);
  EXPECT_EQ(t.program.criteria.NonPrintableCount, 0u);
  // Start A and end Z are shown as Beginning and End. Row 9 is the printable line and row 15 the
  // total's; they agree because nothing is non-printable.
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_EQ(s.TextAt(7, 9, 30), "From Beginning to End:   65536");
  EXPECT_EQ(s.TextAt(7, 15, 30), "From Beginning to End:   65536");
}

// A list of several thousand employers, stored in another order than their keys': the count
// reads records a chunk at a time in file order, and must come out as a walk a record at a
// time would, for ranges that end inside a chunk and for a damaged entry in or past the range.
TEST_F(Counting, ChunksReadInFileOrderCountAsAWalkARecordAtATime) {
  std::vector<test::Employer> employers;
  const char* states[] = {"OH", "NY", "TX", "CA", "IL", "WA", "OT"};
  // 7919 shares no factor with 5000, so (i * 7919) % 5000 gives each of 0 to 4999 once: each
  // company C0000 to C4999 appears once, but in an order unlike the keys'. Every third employer
  // gets job function M and every eleventh is locked.
  for (int i = 0; i < 5000; ++i) {
    char company[16];
    std::snprintf(company, sizeof company, "C%04d", (i * 7919) % 5000);  // shuffled against the keys
    employers.push_back({company, "", states[i % 7], i % 3 ? "AC" : "M", i % 11 == 0 ? 1 : 0});
  }
  test::WriteList(t.program, "jobfile1", employers);
  // The walk a record at a time, over the employers in key order.
  auto model = [&](const std::string& start, const std::string& end, uint16_t option, uint16_t region,
                   const std::string& stopAt) {
    // Sorts a copy by company and starts at the first company not below the start. It stops after
    // stopAt when one is given, else when MatchesCriteria sets PastRange. The names are an
    // upper-case C and digits, so plain string order needs no case folding.
    std::vector<test::Employer> sorted = employers;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.company < b.company; });
    SearchCriteria c;
    c.StartCompany = start, c.EndCompany = end, c.SearchOption = option, c.Region = region;
    std::pair<int, int> counts{0, 0};
    for (const test::Employer& e : sorted) {
      if (e.company < start) continue;  // the walk starts at the first key at or after the start
      if (!stopAt.empty() && e.company > stopAt) break;
      EmployerRecord r;
      r.Company = e.company;
      r.StateNumber = static_cast<uint16_t>(StateNumberOf(e.state));
      r.JobFunctions = e.jobFunctions;
      if (MatchesCriteria(c, r)) (e.locked ? counts.second : counts.first)++;
      if (c.PastRange) break;
    }
    return counts;
  };
  struct Case {
    const char* what;
    std::string start, end;
    uint16_t option, region;
  };
  for (const Case& c :
       {Case{"everything", "A", "Z", 1, 1}, Case{"a range ending in the second chunk", "C0100", "C2300", 2, 2},
        Case{"a range starting late", "C4000", "Z", 1, 1}}) {
    SCOPED_TRACE(c.what);
    t.device.PressAtWait(key::kReturn);
    EXPECT_TRUE(Count(c.start, c.end, c.option, c.region));
    EXPECT_EQ(Counts(), model(c.start, c.end, c.option, c.region, ""));
  }

  // An entry naming no record, past the range's end: never reached. Inside it: the count stops
  // there with the error, the employers before it counted.
  Engine& engine = t.program.engine;
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile1", false, false).ok());
  // The key C3000X names record 999999, which the list lacks; it sorts just after C3000 and before
  // C3001.
  engine.InsertKey(list, kCompanyIndex, 999999, "C3000X");
  engine.CloseBlock(list);
  t.device.PressAtWait(key::kReturn);
  EXPECT_TRUE(Count("C0100", "C2300", 2, 2));
  EXPECT_EQ(Counts(), model("C0100", "C2300", 2, 2, ""));
  t.device.PressAtWait(key::kReturn);
  EXPECT_FALSE(Count("A", "Z"));
  // The full walk reaches the bad entry, so it must match the model stopped after C3000, with the
  // engine error on row 9.
  EXPECT_EQ(Counts(), model("A", "Z", 1, 1, "C3000"));
  EXPECT_GT(test::FindOnRow(t.device.LastWaitScreen(), 9, "Error 10070:"), 0);
}

// A damaged list ends the count with the engine error, never with a partial count shown as
// if it were whole.
TEST_F(Counting, AnEngineErrorIsShownAndTheResultIsFalse) {
  Engine& engine = t.program.engine;
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile1", false, false).ok());
  engine.InsertKey(list, kCompanyIndex, 9999, "BZZZ");  // an entry naming no record
  engine.CloseBlock(list);
  t.device.PressAtWait(key::kReturn);
  EXPECT_FALSE(Count("A", "Z"));
  const Screen& s = t.device.LastWaitScreen();
  // Row 7 says the count did not finish, rows 9 and 10 give the engine error and its meaning, and
  // row 14 gives the repair command for jobfile1.
  EXPECT_GT(test::FindOnRow(s, 7, "The list could not be counted to its end."), 0);
  EXPECT_GT(test::FindOnRow(s, 9, "Error 10070:"), 0);
  EXPECT_GT(test::FindOnRow(s, 10, "a file of the list is shorter than it should be"), 0);
  EXPECT_GT(test::FindOnRow(s, 14, "vocatix-lists repair jobfile1"), 0);
  EXPECT_EQ(Counts(), (std::pair<int, int>{1, 1})) << "Acme and Baker Foods came before the damaged entry";
}

// Damage that would only make a walk end early (an index page emptied, the header counting
// entries the tree no longer holds) is shown with the repair advice, never counted as whole.
TEST_F(Counting, AnIndexThatHidesEntriesIsDamageNotAShortCount) {
  std::vector<test::Employer> many;
  for (int i = 0; i < 300; ++i) many.push_back({"Firm " + std::to_string(1000 + i), "", "OH", "A"});
  test::WriteList(t.program, "jobfile1", many);
  const std::string ix = t.dir.Read("jobfile1.IX");
  // The int32 at offset 16 is taken as the root's page, and whichever of pages 1 and 2 is not the
  // root is damaged as the leaf.
  const int32_t root = GetI32(reinterpret_cast<const uint8_t*>(ix.data()) + 16);
  const size_t page = root == 1 ? 2 : 1;  // a leaf
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    int bytes;
  };
  for (const Case& c :
       {Case{"a leaf's item count zeroed", page * 2486, 0, 2}, Case{"the header counting one more", 22, 301, 4}}) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy of the undamaged file, so the damage does not add up. Value 0
    // makes both copied bytes zero in either byte order, and 301 is one more than the 300 entries
    // written.
    std::string damaged = ix;
    uint8_t value[4];
    PutI32(value, c.value);
    damaged.replace(c.at, static_cast<size_t>(c.bytes), reinterpret_cast<const char*>(value),
                    static_cast<size_t>(c.bytes));
    t.dir.Write("jobfile1.IX", damaged);
    t.device.PressAtWait(key::kReturn);
    EXPECT_FALSE(Count("A", "Z"));
    const Screen& s = t.device.LastWaitScreen();
    EXPECT_GT(test::FindOnRow(s, 7, "The list could not be counted to its end."), 0);
    EXPECT_GT(test::FindOnRow(s, 14, "vocatix-lists repair jobfile1"), 0);
  }
}

// The caller hears how far the count has come (after the first entry, then as it goes, after
// the last one and after the one that ends the range), and a count it stops keeps exactly the
// counts it was last told.
TEST_F(Counting, ProgressIsToldTheCountsAndAStopKeepsThem) {
  std::vector<test::Employer> employers;
  for (int i = 0; i < 1000; ++i)
    employers.push_back({"Firm " + std::to_string(1000 + i), "", "OH", "A", i % 5 == 0 ? 1 : 0});
  test::WriteList(t.program, "jobfile1", employers);
  struct Case {
    const char* what;
    std::string start, end;
    int stopAtCall;  // 0: never
    std::pair<uint32_t, uint32_t> whole;
  };
  // Every fifth firm is locked, giving 800 and 200 over the list. FIRM 1100 to FIRM 1299 covers i
  // from 100 to 299: 200 firms, 40 of them locked.
  const Case cases[] = {
      {"the whole list", "A", "Z", 0, {800, 200}},
      {"a range ending inside the list", "FIRM 1100", "FIRM 1299", 0, {160, 40}},
      {"stopped at the first call", "A", "Z", 1, {}},
      {"stopped later", "A", "Z", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchCriteria& criteria = t.program.criteria;
    criteria.StartCompany = c.start;
    criteria.EndCompany = c.end;
    criteria.SearchOption = 1;
    ASSERT_TRUE(OpenShippedList(t.program));
    // Used directly, with no summary screen, so no key is queued. The callback returns false on
    // call stopAtCall to stop; told.size() is at least 1, so 0 never stops.
    ListCursor cursor(t.program.engine, t.program.listBlock, criteria);
    std::vector<SelectionCount> told;
    const SelectionCount count = CountSelected(cursor, [&](const SelectionCount& sofar) {
      told.push_back(sofar);
      return static_cast<int>(told.size()) != c.stopAtCall;
    });
    ASSERT_TRUE(CloseList(t.program));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().printable + told.front().nonPrintable, 1u) << "told after the first entry";
    EXPECT_EQ(count.failure, 0);
    EXPECT_EQ(count.aborted, c.stopAtCall != 0);
    EXPECT_EQ(std::make_pair(count.printable, count.nonPrintable),
              std::make_pair(told.back().printable, told.back().nonPrintable))
        << "the counts last told are the result";
    if (c.stopAtCall != 0) {
      EXPECT_EQ(static_cast<int>(told.size()), c.stopAtCall);
      EXPECT_LT(count.printable + count.nonPrintable, 1000u);
    } else {
      EXPECT_EQ(std::make_pair(count.printable, count.nonPrintable), c.whole);
    }
  }
}

TEST_F(Counting, SummaryScreen) {
  // Job function 9 is shown as M. No key is queued, so the summary's wait throws ScriptExhausted,
  // leaving the screen to read.
  t.program.criteria.JobFunction = 9;
  EXPECT_THROW(Count("B", "Z", 4, 2), ScriptExhausted);  // read at the final wait
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_EQ(s.TextAt(7, 6, 16), "Type of Search: ");
  EXPECT_EQ(s.At(7, 6).attr, 0x0B);
  EXPECT_EQ(s.TextAt(23, 6, 45), "Combined;    Region = 2;    Job Function = M;");
  EXPECT_EQ(s.At(23, 6).attr, 0x0E);
  EXPECT_EQ(s.At(31, 6).attr, 0x0B);
  EXPECT_EQ(s.At(45, 6).attr, 0x0E);
  EXPECT_EQ(s.At(66, 6).attr, 0x0E);
  EXPECT_EQ(s.TextAt(7, 8, 19), "Printable Addresses");
  EXPECT_EQ(s.TextAt(7, 9, 14), "From B to End:");
  EXPECT_EQ(s.TextAt(29, 9, 8), "       0");
  EXPECT_EQ(s.At(36, 9).attr, 0x0E);
  EXPECT_EQ(s.TextAt(7, 11, 23), "Non-Printable Addresses");
  EXPECT_EQ(s.TextAt(7, 14, 15), "Total Addresses");
  EXPECT_EQ(s.TextAt(45, 12, 16), std::string(16, ' ')) << "Counting... blanked";
  EXPECT_EQ(test::FindOnRow(s, 19, "Hit <Return> to continue"), 28);
}

}  // namespace
}  // namespace vx
