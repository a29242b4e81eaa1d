// F5 on item 4's options form: the options of the last letters run, kept in vocatix.ini when
// a form was accepted; the form itself still opens with the defaults.
#include <gtest/gtest.h>

#include <tuple>

#include "print/letter_setup.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// The fixture checks that F5 restores the options of the last letters run from vocatix.ini.
struct LastLetterOptions : ::testing::Test {
  test::TestProgram t;
  void SetUp() override { SetUpColours(t.program); }
  // This is a fixed three-line letter whose path is under the test folder. Each call returns the
  // same defaults, so results can be compared against a fresh Letter().
  LetterSettings Letter() {
    LetterSettings letter;
    letter.pathName = t.dir.path() + "/COVER.LET";
    letter.lines = {"Thank you.", "", "Jo"};
    letter.longestLine = 10;
    return letter;
  }
  // The options form in its window with `keys`; whether it was accepted.
  bool EditWith(LetterSettings& letter, std::initializer_list<KeyCode> keys) {
    // The window is opened before the form and closed when EditWith returns. The keys are queued
    // ahead so the form reads them as it waits.
    MessageWindow window(t.screen(), Rect{4, 3, 76, 23}, " Select Printing Options ");
    t.device.Press(keys);
    return EditPrintingOptions(t.program, letter);
  }
  // This ties only the five kept options, so the date and letter body are left out of comparisons.
  static auto Options(const LetterSettings& l) {
    return std::tie(l.topMargin, l.leftMargin, l.salutation, l.customized, l.form);
  }
};

// The first accept uses the defaults and writes no file. The second accept keeps the changed
// options. The third run shows the defaults until F5 and the kept options after it: salutation on
// row 10, top margin on row 12, paper on row 18, and the notice on row 8.
TEST_F(LastLetterOptions, F5FillsInTheOptionsOfTheLastRunTheFormStillOpensWithTheDefaults) {
  LetterSettings defaults = Letter();
  ASSERT_TRUE(EditWith(defaults, {key::kF10}));
  EXPECT_FALSE(t.dir.Exists("vocatix.ini")) << "the defaults, nothing kept before: no file written";

  LetterSettings last = Letter();
  last.topMargin = 8;
  last.leftMargin = 3;
  last.salutation = SalutationType::Customized;
  last.customized = "Dear Hiring Team at M\x81nchen:";  // ü
  last.form = FormType::SingleSheets;
  ASSERT_TRUE(EditWith(last, {key::kF10}));

  std::vector<Screen> waits;
  t.device.OnWait([&](const Screen& s) { waits.push_back(s); });
  LetterSettings next = Letter();
  ASSERT_TRUE(EditWith(next, {key::F(5), key::kF10}));
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_NE(test::FindOnRow(waits[0], 10, "Automatic"), 0) << "the defaults until F5";
  EXPECT_EQ(test::FindOnRow(waits[0], 8, "last letters run"), 0);
  EXPECT_NE(test::FindOnRow(waits[1], 10, "Customized:  Dear Hiring Team at M\x81nchen:"), 0) << waits[1].Dump();
  EXPECT_NE(test::FindOnRow(waits[1], 12, " 8"), 0);
  EXPECT_NE(test::FindOnRow(waits[1], 18, "Single Sheets"), 0);
  EXPECT_NE(test::FindOnRow(waits[1], 8, "The options of the last letters run are filled in."), 0);
  EXPECT_EQ(Options(next), Options(last));
  EXPECT_EQ(next.date, (Date{1992, 6, 15})) << "a letter is dated the day it is printed";
}

// Each case is either nothing kept or a kept set the form cannot take, such as a bad number, a bad
// choice, a too-long custom salutation or a missing key. F5 then adds one beep, and every option
// stays at the default of a fresh Letter().
TEST_F(LastLetterOptions, F5WithNothingKeptOrKeptOptionsTheFormCannotTakeChangesNothing) {
  const char* cases[] = {
      "",  // no letters run yet
      "[letters]\r\ntop=21\r\nleft=5\r\nsalutation=1\r\ncustomized=\r\nform=1\r\n",
      "[letters]\r\ntop=5\r\nleft=5\r\nsalutation=2\r\ncustomized=\r\nform=1\r\n",
      "[letters]\r\ntop=5\r\nleft=5\r\nsalutation=2\r\ncustomized=0123456789012345678901234567890\r\nform=1\r\n",
      "[letters]\r\ntop=5\r\nleft=x\r\nsalutation=1\r\ncustomized=\r\nform=1\r\n",
      "[letters]\r\ntop=5\r\nleft=5\r\nsalutation=1\r\ncustomized=\r\nform=3\r\n",
      "[letters]\r\ntop=5\r\nleft=5\r\nsalutation=1\r\ncustomized=\r\n",  // no paper
  };
  for (const char* kept : cases) {
    SCOPED_TRACE(kept);
    t.dir.Write("vocatix.ini", kept);
    LetterSettings letter = Letter();
    const size_t tones = t.device.Tones().size();
    ASSERT_TRUE(EditWith(letter, {key::F(5), key::kF10}));
    EXPECT_EQ(t.device.Tones().size(), tones + 1) << "a beep for F5";
    EXPECT_EQ(Options(letter), Options(Letter()));
  }
}

}  // namespace
}  // namespace vx
