#include "screen/screen.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/screen_text.h"

namespace vx {
namespace {

TEST(Screen, CentringRuleOnWindowsAndFullScreen) {
  struct Case {
    int left, right, length, column;
  };
  const Case cases[] = {
      {1, 80, 44, 19},    // the main menu's key hint
      {1, 80, 1, 41},     // full screen: 41 - n div 2
      {1, 80, 18, 32},    // "V O C A T I X (TM)" on the title screen
      {6, 74, 32, 24},    // inside of the standard message window
      {6, 74, 100, -10},  // too long: not cut, starts further left
  };
  for (const Case& c : cases)
    EXPECT_EQ(Screen::CentredColumn(c.left, c.right, c.length), c.column)
        << c.left << ".." << c.right << " n=" << c.length;
}

TEST(Screen, WindowSavesAndRestoresWhatLiesBeneath) {
  Screen screen;
  screen.SetFillChar(176);
  screen.SetTextAttr(0x0B);
  screen.Clear();
  const Screen before = screen;

  screen.OpenWindow(Rect{5, 4, 75, 21}, WindowStyle{true, 0x0F, 0x02, 0x74, " Title "});
  EXPECT_EQ(screen.At(5, 4).attr, 0x02);
  EXPECT_EQ(screen.At(6, 5).ch, ' ');  // inside cleared with blanks, never the shade
  EXPECT_EQ(screen.At(6, 5).attr, 0x0F);
  EXPECT_NE(screen.RowText(4).find(" Title "), std::string::npos);
  screen.WriteCentred(1, "Hello", 0x0E);
  screen.WriteAt(1, 1, "X", 0x0E);
  EXPECT_EQ(screen.At(6, 5).ch, 'X');  // window column 1, row 1 = first cell inside the frame

  screen.OpenWindow(Rect{10, 10, 20, 12}, WindowStyle{});
  screen.CloseWindow();
  screen.CloseWindow();
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(screen.RowText(row), before.RowText(row));
  EXPECT_EQ(screen.At(5, 4), before.At(5, 4));
}

TEST(Screen, ClearUsesFillCharacterOnceThenBlank) {
  Screen screen;
  screen.SetTextAttr(0x0B);
  screen.SetFillChar(176);
  screen.Clear();
  EXPECT_EQ(screen.At(80, 25), (Cell{176, 0x0B}));
  screen.Clear();
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x0B}));
}

TEST(Screen, WritesAreClippedToTheScreenOnly) {
  Screen screen;
  screen.WriteAbs(78, 1, "ABCDEF", 0x0F);
  screen.WriteAbs(-2, 2, "ABCDEF", 0x0F);
  EXPECT_EQ(screen.TextAt(78, 1, 3), "ABC");
  EXPECT_EQ(screen.TextAt(1, 2, 3), "DEF");
}

TEST(Screen, MonochromeMappingTurnsColourCombinationsIntoReverseVideo) {
  Screen screen;
  screen.SetMonochrome(true);
  EXPECT_EQ(screen.MapColour(0x1E), 0x1E) << "mapping is off until switched on";
  screen.SetColourMapping(true);
  struct Case {
    uint8_t in, out;
  };
  const Case cases[] = {{0x0B, 0x0B}, {0x07, 0x07}, {0x70, 0x70}, {0x8E, 0x8E},
                        {0x1E, 0x70}, {0x74, 0x70}, {0x78, 0x70}, {0x9E, 0xF0}};
  for (const Case& c : cases) EXPECT_EQ(screen.MapColour(c.in), c.out) << std::hex << int(c.in);
  screen.SetMonochrome(false);
  EXPECT_EQ(screen.MapColour(0x1E), 0x1E);
}

TEST(Screen, FrameUsesTheFrameSet) {
  Screen screen;
  screen.SetFrameSet(FrameSet{219, 219, 219, 219, 223, 220, 219, 219});
  screen.DrawFrame(Rect{30, 3, 51, 7}, 0x04);
  EXPECT_EQ(screen.At(30, 3), (Cell{219, 0x04}));
  EXPECT_EQ(screen.At(31, 3).ch, 223);
  EXPECT_EQ(screen.At(31, 7).ch, 220);
  EXPECT_EQ(screen.At(30, 5).ch, 219);
  EXPECT_EQ(screen.At(51, 7).ch, 219);
  EXPECT_EQ(screen.At(40, 5).ch, ' ');
}

// The tests' whole-screen comparison: glyphs as they show, blanks at line ends and at the
// end of the screen not counted, and a single cell that differs is a failure naming its row.
TEST(ScreenText, AWholeScreenMatchesAndOneCellDifferenceFails) {
  Screen s;
  s.WriteAt(1, 1, "\xDA\xC4\xBF Box", 0x07);
  s.WriteAt(78, 25, "end", 0x07);
  const std::string shown = "┌─┐ Box\n" + std::string(23, '\n') + std::string(77, ' ') + "end\n";
  EXPECT_EQ(test::ScreenText(s), shown);
  test::ExpectScreen(s, "\n" + shown);
  test::ExpectScreen(s, "┌─┐ Box   \n" + std::string(23, '\n') + std::string(77, ' ') + "end");

  s.WriteAt(40, 12, "x", 0x07);
  EXPECT_NONFATAL_FAILURE(test::ExpectScreen(s, shown), "+  12 |                                       x");
  EXPECT_NONFATAL_FAILURE(test::ExpectScreen(s, "┌─┐ Box"), "-  25 |\n+  25 |");
}

}  // namespace
}  // namespace vx
