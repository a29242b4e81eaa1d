// Messages broken into lines for a window: every character kept, no line wider than the window.
#include "ui/wrapped_text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Each case gives a width no expected line exceeds; the cases show a break at the last blank that
// fits, a word longer than the width cut at exactly the width, blanks kept inside a line but
// dropped at a break, and empty text giving one empty line.
TEST(WrappedText, MessagesAreShownWholeInLinesThatFit) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* text;
    size_t width;
    Lines lines;
  };
  const Case cases[] = {
      {"fits", "the disk is full", 47, {"the disk is full"}},
      {"broken at the last blank that fits",
       "the mailing record could not be written: the disk is full",
       47,
       {"the mailing record could not be written: the", "disk is full"}},
      {"a word wider than the line is broken, nothing lost",
       "in /home/user/a-very-long-folder-name/PRINTOUT now",
       20,
       {"in", "/home/user/a-very-lo", "ng-folder-name/PRINT", "OUT now"}},
      {"blanks between words kept, none begins a line", "letter  Acme, Doe  -> x", 14, {"letter  Acme,", "Doe  -> x"}},
      {"empty", "", 10, {""}},
  };
  for (const Case& c : cases) {
    // `c.what` names the failing case in the failure message.
    EXPECT_EQ(WrappedText(c.text, c.width), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace vx
