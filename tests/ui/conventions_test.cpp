/*
 * Checks shared console conventions against a headless device and a test program: the shortest
 * text for a number, counted beeps, the keys that end each kind of wait, and a background pattern
 * that only whole-screen clears draw.
 */
#include "ui/conventions.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace vx {
namespace {

TEST(FormatNumber, ShortestDecimalText) {
  struct Case {
    double x;
    const char* text;
  };
  // Up to ten decimals are kept: 1e-10 prints whole while 1e-11 rounds to 0. Whole values show no
  // decimal point.
  const Case cases[] = {{5, "5"},
                        {2.5, "2.5"},
                        {0, "0"},
                        {-1.25, "-1.25"},
                        {10, "10"},
                        {100.0, "100"},
                        {0.0000000001, "0.0000000001"},
                        {1e-11, "0"},
                        {1234567.5, "1234567.5"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.x), c.text) << c.x;
}

TEST(Beep, TonesWithPausesBetween) {
  HeadlessDevice device;
  Console console(device);
  // A count of zero or below sounds nothing.
  Beep(console, 0);
  Beep(console, -3);
  EXPECT_TRUE(device.Tones().empty());
  Beep(console, 3);
  EXPECT_EQ(device.Tones(), (std::vector<std::pair<int, int>>(3, {1200, 100})));
  EXPECT_EQ(device.PausedMilliseconds(), 100) << "two pauses of 50 ms, none after the last";
}

TEST(Waits, WhichKeysEndEachWait) {
  HeadlessDevice device;
  Console console(device);
  device.Type("x");
  // The typed x and the F10 do not end the first wait, which reads on to the Esc.
  device.Press({key::kF10, key::kEsc});
  EXPECT_EQ(WaitForReturnOrEsc(console), WaitResult::Esc);
  device.Press({key::kF10});
  EXPECT_EQ(WaitForReturnEscOrF10(console), WaitResult::F10);
  device.Press({key::kEsc, key::kReturn});
  WaitForReturn(console);
  // No key is left, so the wait for Return read the Esc and went on.
  EXPECT_EQ(device.KeysLeft(), 0u);
}

TEST(Background, OnlyWholeScreenClearsShowThePattern) {
  test::TestProgram t;
  SetUpColours(t.program);
  Screen& s = t.screen();
  ClearWithBackground(s);
  EXPECT_EQ(s.At(40, 12), (Cell{176, 0x0B}));
  {
    MessageWindow window(s, kStandardMessageWindow, " Header ");
    s.WriteAt(1, 1, "text", attr::kYellow);
    // Inside the message window a clear fills blanks; the pattern comes back once the window
    // closes.
    s.ClearWindow();
    EXPECT_EQ(s.At(6, 5), (Cell{' ', 0x0F}));
  }
  EXPECT_EQ(s.At(6, 5), (Cell{176, 0x0B}));
  s.Clear();
  EXPECT_EQ(s.At(40, 12).ch, ' ') << "the fill character returned to the blank";
}

}  // namespace
}  // namespace vx
