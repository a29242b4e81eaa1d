// The help window every screen shares: a long help scrolls, Esc restores the screen and the
// cursor as they were, and a screen's help gives way to the one set inside it and comes back.
#include "ui/help_window.h"

#include <gtest/gtest.h>

#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

HelpPage LongPage() {
  HelpPage page{"Keys of a long screen", {"What it does."}, {}};
  for (int i = 1; i <= 60; ++i) page.keys.push_back({"K" + std::to_string(i), "Does " + std::to_string(i)});
  return page;
}

// Window row of `text` in the help's body (screen rows 3-21), 0 when not shown.
int RowOf(const Screen& s, const std::string& text) {
  for (int row = 3; row <= 21; ++row)
    if (test::FindOnRow(s, row, text) != 0) return row;
  return 0;
}

TEST(HelpWindow, ALongHelpScrollsByLinePageAndEnds) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string text;
    int row;  // the screen row it is shown on
  };
  // The text about the screen, a blank line, 60 keys: 62 lines, 19 shown; a page is 18 lines
  // and the last top line is the 44th (K42).
  const Case cases[] = {{"as it opens", {}, "What it does.", 3},
                        {"Down", {key::kDown}, "K1 ", 4},
                        {"Down twice", {key::kDown, key::kDown}, "K1 ", 3},
                        {"PgDn", {key::kPgDn}, "K17 ", 3},
                        {"PgDn twice", {key::kPgDn, key::kPgDn}, "K35 ", 3},
                        {"PgDn thrice, stopped at the end", {key::kPgDn, key::kPgDn, key::kPgDn}, "K42 ", 3},
                        {"End", {key::kEnd}, "K60 ", 21},
                        {"End then Home", {key::kEnd, key::kHome}, "What it does.", 3},
                        {"PgDn then PgUp", {key::kPgDn, key::kPgUp}, "What it does.", 3},
                        {"Up at the top", {key::kUp}, "What it does.", 3}};
  const HelpPage page = LongPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram t;
    SetUpColours(t.program);
    for (const KeyCode k : c.keys) t.device.Press(k);
    EXPECT_THROW(ShowHelpWindow(t.program, page), ScriptExhausted);
    const Screen& s = t.device.LastWaitScreen();
    EXPECT_EQ(RowOf(s, c.text), c.row) << s.Dump();
  }
}

TEST(HelpWindow, EscRestoresTheScreenAndTheCursorCellForCell) {
  test::TestProgram t;
  SetUpColours(t.program);
  Screen& screen = t.screen();
  ClearWithBackground(screen);
  screen.WriteAbs(10, 10, "underneath", 0x1E);
  screen.SetCursorShape(CursorShape::Normal);
  screen.SetCursor(33, 12);
  const Screen before = screen;
  t.device.Press({key::kPgDn, key::kEsc});
  ShowHelpWindow(t.program, LongPage());
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col) ASSERT_EQ(screen.At(col, row), before.At(col, row)) << col << "," << row;
  EXPECT_EQ(screen.GetCursorShape(), CursorShape::Normal);
  EXPECT_EQ(screen.CursorCol(), 33);
  EXPECT_EQ(screen.CursorRow(), 12);
}

TEST(HelpWindow, AScreensHelpGivesWayToTheOneInsideItAndComesBack) {
  test::TestProgram t;
  SetUpColours(t.program);
  const HelpPage outer{"Keys of the outer screen", {"Outer."}, {{"Esc", "Leave"}}};
  const HelpPage inner{"Keys of the inner screen", {"Inner."}, {{"Esc", "Leave"}}};
  std::vector<std::string> titles;
  t.device.OnWait([&](const Screen& s) {
    for (const char* title : {" Keys of the outer screen ", " Keys of the inner screen "})
      if (test::FindOnRow(s, 2, title) != 0) titles.push_back(title);
  });
  t.device.Press({key::F(1), key::kEsc, 'x', key::kCtrlG, key::kEsc, 'y', key::F(1), key::kEsc, 'z'});
  EXPECT_EQ(t.console.ReadKeyCode(), key::F(1)) << "no help set: F1 is the screen's own key";
  const HelpScope outerHelp(t.program, outer);
  EXPECT_EQ(t.console.ReadKeyCode(), key::kEsc);
  EXPECT_EQ(t.console.ReadKeyCode(), 'x');
  {
    const HelpScope innerHelp(t.program, inner);
    EXPECT_EQ(t.console.ReadKeyCode(), 'y');
  }
  EXPECT_EQ(t.console.ReadKeyCode(), 'z');
  EXPECT_EQ(titles, (std::vector<std::string>{" Keys of the inner screen ", " Keys of the outer screen "}));
}

}  // namespace
}  // namespace vx
