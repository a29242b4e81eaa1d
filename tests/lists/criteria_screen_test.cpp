#include "lists/criteria_screen.h"

#include <gtest/gtest.h>

#include <tuple>

#include "lists/list_files.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

const std::string kView = " To VIEW/SEARCH/ADD Employers ";
const std::string kPrint = " To PRINT the List of Employers ";

struct Criteria : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    test::WriteList(t.program, "jobfile1", {{"Acme", "", "OH", "A"}, {"Baker", "", "OT", "C"}});
  }
  // Runs the screen until the script is used up; the screen it then waits on.
  const Screen& WaitingScreen(const std::string& title = kView) {
    EXPECT_THROW(GetSearchCriteria(t.program, title, title == kView ? AddMode::Offered : AddMode::NotOffered),
                 ScriptExhausted);
    return t.device.LastWaitScreen();
  }
  static std::string Value(const Screen& s, int windowRow, int width = 30) {
    return s.TextAt(26, windowRow + 4, width);
  }
  // Window row (2-5) of the choice field drawn as the one being edited, 0 for none.
  static int EditedRow(const Screen& s) {
    for (int row = 2; row <= 5; ++row)
      if (s.At(25, row + 4).attr == 0x1E && s.At(57, row + 4).attr == 0x1E) return row;
    return 0;
  }
};

TEST_F(Criteria, TheScreenAsItOpens) {
  const Screen& s = WaitingScreen();
  test::ExpectScreen(s, R"(



    █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ To VIEW/SEARCH/ADD Employers ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█
    █                                                                     █
    █ Address List       Corvanta List                                    █
    █ Search Option      All                                              █
    █ Region             All                                              █
    █ Job Function       All                                              █
    █                                                                     █
    █ Start at Company   A                                                █
    █ End at Company     Z                                                █
    █                                                                     █
    █ Count Records and View Summary? N                                   █
    █                                                                     █
    █                                                                     █
    █                    Hit <Return> for more options                    █
    █                     Use arrow keys ↑↓ to select                     █
    █                        Press <F10> when done                        █
    █                                                                     █
    █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█)");
  EXPECT_EQ(s.At(5, 4), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(75, 21), (Cell{219, 0x02}));
  EXPECT_EQ(test::FindOnRow(s, 4, kView), Screen::CentredColumn(6, 74, static_cast<int>(kView.size())));
  for (int row : {6, 7, 8, 9, 11, 12, 14}) EXPECT_EQ(s.At(7, row).attr, 0x0F) << "prompt on row " << row;
  EXPECT_EQ(EditedRow(s), 2);
  EXPECT_EQ(s.At(26, 7).attr, 0x0B);
  EXPECT_EQ(s.At(26, 17).attr, 0x0E);
}

TEST_F(Criteria, EachSearchOptionShowsAndSkipsItsFields) {
  struct Case {
    char letter;
    const char *option, *region, *function;
    int rowAfterDown;  // where Down from the search option lands (0: past the choices)
  };
  const Case cases[] = {{'A', "All", "All", "All", 0},
                        {'R', "By Region", "Western", "All", 4},
                        {'J', "By Job Function", "All", "Accounting", 5},
                        {'C', "Combined", "Western", "Accounting", 4}};  // rowAfterDown: where the cursor lands
  for (const Case& c : cases) {
    t.device.Press({key::kDown, key::kReturn});
    t.device.Type(std::string(1, c.letter));  // the cursor then moves on past skipped fields
    const Screen& s = WaitingScreen();
    EXPECT_EQ(Value(s, 3), PadToWidth(c.option, 30)) << c.letter;
    EXPECT_EQ(Value(s, 4), PadToWidth(c.region, 30)) << c.letter;
    EXPECT_EQ(Value(s, 5), PadToWidth(c.function, 30)) << c.letter;
    EXPECT_EQ(EditedRow(s), c.rowAfterDown) << c.letter;
    if (c.rowAfterDown == 0) {
      EXPECT_EQ(s.TextAt(25, 17, 29), std::string(29, ' ')) << "no more options on a text field";
    }
  }
}

// F5 fills the screen with the last search: of this run, else as kept in vocatix.ini by the
// run before; the screen opens as always until it is pressed, and says what it did.
TEST_F(Criteria, F5FillsInTheLastSearchInANewRun) {
  t.device.Press({key::kDown, key::kReturn});
  t.device.Type("C");            // Combined: the region menu next
  t.device.Press(key::kReturn);  // the region menu
  t.device.Type("3");            // Eastern; on to the job function
  t.device.Press(key::kReturn);  // the job function menu
  t.device.Type("C");            // the third job function
  t.device.Type("BAK\tCOB");     // start and end at company
  t.device.Press(key::kF10);
  ASSERT_TRUE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  const SearchCriteria chosen = t.program.criteria;
  ASSERT_EQ(chosen.SearchOption, 4);
  ASSERT_EQ(chosen.StartCompany, "BAK");
  CloseListAndBlocks(t.program);

  t.program.lastSearch.reset();  // a new run: only the settings file remembers
  const Screen& untouched = WaitingScreen(kPrint);
  EXPECT_EQ(Value(untouched, 3), PadToWidth("All", 30)) << "nothing changes without F5";
  EXPECT_EQ(test::FindOnRow(untouched, 16, "last search"), 0);

  t.device.Press(key::F(5));
  const Screen& filled = WaitingScreen(kPrint);
  EXPECT_EQ(Value(filled, 3), PadToWidth("Combined", 30));
  EXPECT_EQ(Value(filled, 4), PadToWidth("North-East & Mid-Atlantic", 30));
  EXPECT_EQ(filled.TextAt(26, 11, 3), "BAK");
  EXPECT_EQ(filled.TextAt(26, 12, 3), "COB");
  EXPECT_NE(test::FindOnRow(filled, 16, "The criteria of the last search are filled in."), 0);

  t.device.Press({key::F(5), key::kF10});
  ASSERT_TRUE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  const SearchCriteria& again = t.program.criteria;
  EXPECT_EQ(std::tie(again.ListChoice, again.SearchOption, again.Region, again.JobFunction, again.StartCompany,
                     again.EndCompany),
            std::tie(chosen.ListChoice, chosen.SearchOption, chosen.Region, chosen.JobFunction, chosen.StartCompany,
                     chosen.EndCompany));
  CloseListAndBlocks(t.program);
}

TEST_F(Criteria, ChoiceMenusAsBuilt) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;  // to open the menu
    Rect frame;
    const char* header;
    int firstItemRow;
    const char* firstItem;
  };
  const Case cases[] = {
      {"list", {key::kReturn}, {38, 3, 77, 9}, " Select a List ", 5, "S - Corvanta List"},
      {"search", {key::kDown, key::kReturn}, {49, 2, 77, 12}, " Select Search Options ", 4, "A - All"},
      {"region", {key::kDown, key::kReturn, 'R', key::kReturn}, {44, 1, 77, 25}, " Select Region ", 3, "1 - Western"},
      {"job function",
       {key::kDown, key::kReturn, 'J', key::kReturn},
       {48, 2, 78, 15},
       " Select Job Function ",
       4,
       "A - Accounting"},
      {"mode", {key::kReturn, 'A'}, {59, 11, 77, 17}, " Select Mode ", 13, "V - View"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (KeyCode k : c.keys) t.device.Press(k);
    const Screen& s = WaitingScreen();
    EXPECT_EQ(s.At(c.frame.left, c.frame.top), (Cell{219, 0x02}));
    EXPECT_EQ(s.At(c.frame.right, c.frame.bottom), (Cell{219, 0x02}));
    if (c.frame.right < 80) {
      EXPECT_NE(s.At(c.frame.right + 1, c.frame.top + 1).attr, 0x02) << "the frame ends there";
    }
    EXPECT_NE(test::FindOnRow(s, c.frame.top, c.header), 0);
    EXPECT_EQ(s.TextAt(c.frame.left + 2, c.firstItemRow, static_cast<int>(strlen(c.firstItem))), c.firstItem);
  }
  // The region menu's information lines are drawn disabled, with the hint at window column 5.
  t.device.Press({key::kDown, key::kReturn, 'R', key::kReturn});
  const Screen& s = WaitingScreen();
  EXPECT_EQ(s.TextAt(46, 4, 30), "    Includes - AK, AZ, CA, CO,");
  EXPECT_EQ(s.At(50, 4).attr, 0x03);
  EXPECT_EQ(s.TextAt(10, 17, 27), "Use arrow keys \x18\x19 to select");
  EXPECT_EQ(s.TextAt(46, 23, 9), "5 - Other");
}

TEST_F(Criteria, EscInAMenuResetsItsSettingAndAllKeepsTheChoices) {
  // Combined, region 3, job function 5; then Esc in the region menu.
  t.device.Press({key::kDown, key::kReturn});
  t.device.Type("C");
  t.device.Type("\r3");                                           // region menu (the cursor moved on to Region)
  t.device.Type("\rG");                                           // job function menu: General Business / Mgmt
  t.device.Press({key::kUp, key::kUp, key::kReturn, key::kEsc});  // region menu again, Esc
  const Screen& s = WaitingScreen();
  EXPECT_EQ(Value(s, 4), PadToWidth("Western", 30));
  EXPECT_EQ(Value(s, 5), PadToWidth("General Business / Mgmt", 30));

  // Combined → All shows All but keeps the region and the job function.
  t.device.Press({key::kDown, key::kReturn});
  t.device.Type("C\r4\rM");
  t.device.Press({key::kUp, key::kUp, key::kUp, key::kReturn});
  t.device.Type("A");
  t.device.Press(key::kF10);
  EXPECT_TRUE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  EXPECT_EQ(t.program.criteria.SearchOption, 1);
  EXPECT_EQ(t.program.criteria.Region, 4);
  EXPECT_EQ(t.program.criteria.JobFunction, 9);
  EXPECT_TRUE(CloseList(t.program));
}

TEST_F(Criteria, AddRecordsEndsTheScreenAndF10CreatesTheList) {
  t.device.Press({key::kUp});
  t.device.Type("y");  // count records: not done for Add Records
  t.device.Press({key::kDown, key::kReturn});
  t.device.Type("AA");        // the additional list, then Add Records
  t.device.Press(key::kF10);  // at "not found": create it
  EXPECT_TRUE(GetSearchCriteria(t.program, kView, AddMode::Offered));
  EXPECT_EQ(t.program.criteria.ListChoice, 2);
  EXPECT_EQ(t.program.criteria.Mode, 2);
  EXPECT_TRUE(t.dir.Exists("jobfile2.DAT"));
  EXPECT_TRUE(t.dir.Exists("jobfile2.DIA")) << "opened journaled";
  EXPECT_NE(t.program.listBlock, nullptr);
  EXPECT_EQ(t.device.KeysLeft(), 0u) << "no summary was waited on";
  EXPECT_EQ(t.program.criteria.PrintableCount, 1);
  EXPECT_TRUE(CloseList(t.program));
}

TEST_F(Criteria, PrintOperationsNeverAskForTheMode) {
  t.device.Type("\rA");
  t.device.Press(key::kF10);
  const Screen& s = WaitingScreen(kPrint);
  EXPECT_NE(test::FindOnRow(s, 9, "The Additional Address List file was"), 0);
  EXPECT_NE(test::FindOnRow(s, 15, "<F10> to create a new file,"), 0);
}

TEST_F(Criteria, NotFoundAndWriteProtectMessagesRepeat) {
  std::remove(t.dir.File("jobfile1.DAT").c_str());
  int notFound = 0, protectedDisk = 0;
  t.device.OnWait([&](const Screen& s) {
    notFound += test::FindOnRow(s, 9, "The Corvanta Address List file") != 0;
    protectedDisk += test::FindOnRow(s, 9, "ERROR!! Disk is Write-Protected.") != 0;
  });
  t.device.Press({key::kF10, key::kReturn, key::kReturn, key::kReturn, key::kEsc});
  EXPECT_FALSE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  EXPECT_EQ(notFound, 4);
  EXPECT_FALSE(t.dir.Exists("jobfile1.DAT"));
  EXPECT_FALSE(t.dir.Exists("a.a"));

  t.dos.FailFrom(DosOp::Create, 1, dos_error::kWriteProtect);
  t.device.Press({key::kF10, key::kF10, key::kReturn, key::kEsc});  // F10 means nothing there
  EXPECT_FALSE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  EXPECT_EQ(protectedDisk, 3) << "shown twice, once waiting past the ignored F10";
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

TEST_F(Criteria, TypedLetterIsUpperCase) {
  t.device.Press({key::kDown, key::kDown});  // past the skipped Region and Job Function
  t.device.Type("b");
  t.device.Press(key::kF10);
  EXPECT_TRUE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  EXPECT_EQ(t.program.criteria.StartCompany, "B");
  EXPECT_TRUE(CloseList(t.program));
}

TEST_F(Criteria, AListThatCannotBeOpenedSaysHowToRepairIt) {
  std::string data = t.dir.Read("jobfile1.DAT");
  data[20] = 1;  // left in use by a crash
  t.dir.Write("jobfile1.DAT", data);
  t.device.Press(key::kF10);
  const Screen& s = WaitingScreen(kPrint);
  EXPECT_NE(test::FindOnRow(s, 7, "The Corvanta Address List could not be opened."), 0);
  EXPECT_NE(test::FindOnRow(s, 9, "Error 10010:"), 0);
  EXPECT_NE(test::FindOnRow(s, 14, "vocatix-lists repair jobfile1"), 0);
  t.device.Press({key::kF10, key::kReturn});
  EXPECT_FALSE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  EXPECT_EQ(t.program.listBlock, nullptr);
}

// The host refuses the list's file (its permissions): the message names the file and why.
TEST_F(Criteria, AListTheHostRefusesNamesTheFileAndTheReason) {
  t.dos.FailFrom(DosOp::Open, 1, dos_error::kAccessDenied);
  t.device.Press(key::kF10);
  const Screen& s = WaitingScreen(kPrint);
  t.dos.Heal();
  EXPECT_NE(test::FindOnRow(s, 9, "Error 10140:"), 0);
  EXPECT_NE(test::FindOnRow(s, 12, "It refused jobfile1.DAT:"), 0);
  EXPECT_NE(test::FindOnRow(s, 13, "access was denied"), 0);
  EXPECT_EQ(test::FindOnRow(s, 14, "vocatix-lists repair"), 0) << "nothing to repair";
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

// A data file whose header says another record length (or other indexes) is not read as a
// list of employers: no record is read into a buffer of the wrong size.
TEST_F(Criteria, FilesThatAreNotAListOfEmployersAreRefused) {
  std::string data = t.dir.Read("jobfile1.DAT");
  data[12] = static_cast<char>(0xE8);  // record length 1000
  data[13] = 3;
  t.dir.Write("jobfile1.DAT", data);
  t.device.Press(key::kF10);
  const Screen& s = WaitingScreen(kPrint);
  EXPECT_NE(test::FindOnRow(s, 9, "Error 10010:"), 0);
  EXPECT_NE(test::FindOnRow(s, 10, "the files are not a list of employers"), 0);
  EXPECT_EQ(test::FindOnRow(s, 14, "vocatix-lists repair"), 0) << "repair cannot make it one";
}

// Creating the additional list can fail; the user is told why and nothing goes on as if
// the list were there.
TEST_F(Criteria, AFailedCreateIsReportedAndAddModeNotSet) {
  t.device.Type("\rA");  // the additional list
  t.device.Press(key::kF10);
  t.dos.FailFrom(DosOp::Create, 2, dos_error::kAccessDenied);  // the probe works, the list files not
  t.device.Press(key::kF10);                                   // not found: create
  const Screen& s = WaitingScreen(kPrint);
  EXPECT_NE(test::FindOnRow(s, 7, "The Additional Address List could not be created."), 0);
  EXPECT_NE(test::FindOnRow(s, 9, "Error 10140:"), 0);
  EXPECT_EQ(test::FindOnRow(s, 14, "vocatix-lists repair"), 0) << "nothing to repair";
  EXPECT_EQ(t.program.criteria.Mode, 1);
  EXPECT_FALSE(t.dir.Exists("jobfile2.DAT"));
}

// Closing writes the list back; a failure there is said, with its cause, not dropped.
TEST_F(Criteria, AListThatCannotBeClosedIsReported) {
  t.device.Press(key::kF10);
  ASSERT_TRUE(GetSearchCriteria(t.program, kPrint, AddMode::NotOffered));
  t.dos.FailFrom(DosOp::Write, 1, dos_error::kDiskFull);
  int shown = 0;
  t.device.OnWait([&](const Screen& s) {
    shown += test::FindOnRow(s, 7, "The list could not be closed properly.") != 0 &&
             test::FindOnRow(s, 9, "Error 10075:") != 0 && test::FindOnRow(s, 10, "the disk is full") != 0 &&
             test::FindOnRow(s, 14, "vocatix-lists repair") == 0;
  });
  t.device.Press(key::kReturn);
  EXPECT_FALSE(CloseListAndBlocks(t.program));
  EXPECT_EQ(shown, 1);
  t.dos.Heal();
  t.program.engine.CloseAllBlocks();
  EXPECT_TRUE(t.program.engine.EngineOk) << "kept open to be written back later";
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The shipped list missing: the message as it always was, then where the program looked and
// the command that makes a list.
TEST(MissingShippedList, TheMessageNamesTheDirectoryAndTheImportCommand) {
  test::TestProgram t;
  SetUpColours(t.program);
  test::StartEngine(t.program.engine);
  t.device.Press(key::kF10);
  EXPECT_THROW(GetSearchCriteria(t.program, " To PRINT the List of Employers ", AddMode::NotOffered), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  const std::pair<int, std::string> rows[] = {{9, "The Corvanta Address List file"},
                                              {10, "was not found.  If you are running on a"},
                                              {14, "Hit <Return> to try again,"},
                                              {15, "or <Esc> to return to the Main Menu."},
                                              {17, "It was looked for in " + t.dos.CurrentDirectory()},
                                              {19, "To make one from a CSV file, leave VOCATIX and type:"},
                                              {20, "vocatix-lists import jobfile1 FILE.csv"}};
  for (const auto& [row, text] : rows) EXPECT_NE(test::FindOnRow(s, row, text), 0) << row << ": " << text;
}

}  // namespace
}  // namespace vx
