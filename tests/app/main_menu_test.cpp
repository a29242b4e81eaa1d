/*
 * Checks the main menu that RunVocatix shows after the title screen by driving a scripted device
 * and reading the screen at its last key wait. The MainMenu fixture replaces the six menu
 * operations with closures that record their item number. It also queues the Return that passes
 * the title. Each test then queues its own keys and runs; RunToMenu stops when the script runs
 * dry, with the menu waiting. Tests compare which operations ran, the highlighted row, the colours
 * and the closing screen item 7 leaves. Separate tests cover a failed engine start and the
 * monochrome palette.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "app/vocatix.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

using test::TestProgram;

struct MainMenu : ::testing::Test {
  TestProgram t;
  std::vector<int> ran;  // operations carried out, by item

  // Slot item-1 gets a closure that captures item, so choosing 3 appends 3 to ran. The title's
  // Return is queued here because keys are consumed in order and it must come before any key a
  // test adds.
  void SetUp() override {
    for (int item = 1; item <= 6; ++item)
      t.program.operations[static_cast<size_t>(item - 1)] = [this, item](Program&) { ran.push_back(item); };
    t.device.Press(key::kReturn);  // past the title screen
  }
  // Runs until the script is used up; the menu is then waiting.
  const Screen& RunToMenu() {
    // With menu keys left unconsumed the menu waits for more, so RunVocatix only ends by the
    // script running out. EXPECT_THROW checks and absorbs that, leaving the last waited screen to
    // read.
    EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
    return t.device.LastWaitScreen();
  }
  // Item n stands on row 6 + 2*(n-1), so rows 6 to 18 cover items 1 to 7. Column 22 is the
  // selection character; the first row carrying the highlight attribute is returned, or 0 when
  // none does.
  int HighlightedRow(const Screen& s) {
    for (int row = 6; row <= 18; row += 2)
      if (s.At(22, row).attr == t.program.colours.menu.highlight) return row;
    return 0;
  }
};

TEST_F(MainMenu, LayoutColoursAndTexts) {
  const Screen& s = RunToMenu();
  test::ExpectScreen(s, R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█▀▀▀▀▀▀▀▀▀▀▀ VOCATIX MAIN MENU ▀▀▀▀▀▀▀▀▀▀█░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 1 - VIEW/SEARCH/ADD employers.         █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 2 - PRINT list of employers.           █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 3 - CREATE LETTER (Word Processor).    █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 4 - FAST-PRINT Personalized LETTERS.   █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 5 - Print ADDRESS-LABELS/ENVELOPES.    █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 6 - Print ORDER form (Latest Edition). █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█ 7 - EXIT VOCATIX.                      █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█                                        █░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
                  Use arrow keys ↑↓ or enter a number 1 thru 7)");
  // The four frame corners: rows 4 and 20, columns 20 and 61.
  EXPECT_EQ(s.At(20, 4), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(61, 4), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(20, 20), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(61, 20), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(62, 10).ch, 176) << "nothing right of the frame but the background";
  // FindOnRow gives the column the text starts at; 19 is the length of the header text, so the
  // whole header run is checked.
  const int header = test::FindOnRow(s, 4, " VOCATIX MAIN MENU ");
  EXPECT_GT(header, 20);
  EXPECT_TRUE(test::AttrRun(s, header, 4, 19, 0x74));

  // Rows 8 to 18 are items 2 to 7; item 1 on row 6 carries the highlight instead, so it is left
  // out.
  for (int row = 8; row <= 18; row += 2) {
    EXPECT_EQ(s.At(22, row).attr, 0x0E) << "selection character, row " << row;
    EXPECT_EQ(s.At(24, row).attr, 0x0B) << "item text, row " << row;
  }
  EXPECT_TRUE(test::AttrRun(s, 22, 6, 30, 0x1E)) << "highlight on item 1";
  // Column 32 on row 16 is where "ORDER" of item 6 starts; the space before it keeps the plain
  // item colour.
  EXPECT_TRUE(test::AttrRun(s, 32, 16, 5, 0x8E)) << "ORDER blinks";
  EXPECT_EQ(s.At(31, 16).attr, 0x0B);
  EXPECT_TRUE(test::AttrRun(s, 19, 25, 44, 0x0E)) << "the hint";
  EXPECT_EQ(s.At(1, 24), (Cell{176, 0x0B}));
}

TEST_F(MainMenu, KeysChooseAndTheChoiceIsRemembered) {
  // Two Downs from item 1 reach 3 and Return runs it. The menu reopens on 3, '5' runs 5 directly,
  // and it reopens on 5. Up moves to 4, and Esc runs nothing.
  t.device.Press({key::kDown, key::kDown, key::kReturn});  // 3 by arrows
  t.device.Type("5");                                      // 5 by its digit
  t.device.Press({key::kUp, key::kEsc});                   // Esc: nothing, menu again
  const Screen& s = RunToMenu();
  EXPECT_EQ(ran, (std::vector<int>{3, 5}));
  // Item 4 is on row 6 + 2*3 = 12.
  EXPECT_EQ(HighlightedRow(s), 12) << "Esc keeps the highlight on the last item chosen (4 after Up)";
}

TEST_F(MainMenu, AfterAnOperationTheMenuReopensOnIt) {
  t.device.Type("6");
  const Screen& s = RunToMenu();
  EXPECT_EQ(ran, (std::vector<int>{6}));
  // Item 6 is on row 6 + 2*5 = 16.
  EXPECT_EQ(HighlightedRow(s), 16);
  EXPECT_TRUE(test::AttrRun(s, 22, 16, 10, 0x1E));
}

TEST_F(MainMenu, ExitShowsTheClosingScreen) {
  // Exiting needs no further key, so RunVocatix returns normally instead of running out of script.
  t.device.Press({key::kUp, key::kReturn});  // Up from 1 wraps to 7
  EXPECT_EQ(RunVocatix(t.program), 0);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(t.program.leaveScreenBehind);
  EXPECT_FALSE(t.program.engine.Started()) << "the engine is stopped before the closing screen";
  const Screen& s = t.screen();
  EXPECT_EQ(s.At(1, 1), (Cell{176, 0x0B}));
  EXPECT_EQ(s.At(80, 24), (Cell{176, 0x0B}));
  EXPECT_EQ(s.At(1, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(s.At(3, 2), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(78, 23), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(4, 3), (Cell{' ', 0x07}));
  // Each text row of the closing screen paired with the attribute its first character must carry.
  const std::pair<int, uint8_t> rows[] = {{3, 0x0F},  {8, 0x0F},  {10, 0x0E}, {13, 0x0E}, {15, 0x0F},
                                          {17, 0x0B}, {18, 0x0B}, {20, 0x0E}, {21, 0x0F}, {22, 0x0F}};
  for (auto [row, attr] : rows) {
    const std::string text = s.TextAt(4, row, 74);
    const size_t first = text.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "row " << row;
    // The text's extent runs from its first to its last non-blank. TextAt starts at column 4, so
    // first+4 is the screen column that CentredColumn over 1..80 must produce.
    const size_t length = text.find_last_not_of(' ') - first + 1;
    EXPECT_EQ(static_cast<int>(first) + 4, Screen::CentredColumn(1, 80, static_cast<int>(length)))
        << "centred, row " << row;
    EXPECT_EQ(s.At(static_cast<int>(first) + 4, row).attr, attr) << "row " << row;
  }
  // Rows between the text blocks stay blank across the window's inner width.
  for (int row : {9, 14, 16, 19}) EXPECT_EQ(s.TextAt(4, row, 74), std::string(74, ' ')) << row;
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Normal);
}

TEST_F(MainMenu, ItemsWithoutAnOperationReturnAtOnce) {
  // With no operations, items 1 to 6 return to the menu at once; the typed 7 then exits, so the
  // run returns 0 before the script runs out.
  t.program.operations = {};
  t.device.Type("1234567");
  EXPECT_EQ(RunVocatix(t.program), 0);
}

TEST(EngineStart, FailureSkipsTheMainMenu) {
  test::TempDir dir;
  HeadlessDevice device;
  Console console(device);
  PosixDos dos(dir.path());
  FixedClock clock(Date{1992, 6, 15});
  // The memory given covers a fixed part plus seven engine buffers, so the engine start fails and
  // the run never reaches the menu.
  Program program(console, dos, clock, 30000 + 7 * Engine::kBufferCost);  // room for 7 buffers only
  device.Press(key::kReturn);
  EXPECT_EQ(RunVocatix(program), 0);
  EXPECT_EQ(program.engine.EngineError, 10000);
  // One wait means only the title screen read a key.
  EXPECT_EQ(device.Waits(), 1) << "the title screen only";
  EXPECT_TRUE(program.leaveScreenBehind) << "the closing screen follows at once";
}

// With the monochrome palette, highlights and entry fields use 0x70 and ordinary text 0x07, except
// the blinking word, which keeps its fixed attribute.
TEST(MainMenuMonochrome, HighlightIsReverseVideo) {
  TestProgram t(/*monochrome=*/true);
  t.device.Press(key::kReturn);
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_TRUE(test::AttrRun(s, 22, 6, 30, 0x70));
  EXPECT_EQ(s.At(22, 8).attr, 0x07);
  EXPECT_EQ(s.At(20, 4).attr, 0x07);
  EXPECT_TRUE(test::AttrRun(s, 32, 16, 5, 0x8E)) << "written directly, without colour mapping";
  EXPECT_EQ(t.program.colours.entry.editing, 0x70);
  EXPECT_EQ(t.program.colours.menu.disabled, 0x8E);
  EXPECT_EQ(t.program.colours.pick.header, 0x70);
}

}  // namespace
}  // namespace vx
