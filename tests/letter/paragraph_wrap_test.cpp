// Ctrl-J's refill: a paragraph's lines joined and wrapped again by the letter's one rule.
#include "letter/paragraph_wrap.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Lines = std::vector<std::string>;

TEST(RefillParagraph, JoinsTheParagraphAtTheLineAndWrapsIt) {
  const std::string sixty(60, 'a');
  struct Case {
    const char* what;
    Lines before;
    size_t at;
    Lines after;
    ParagraphSpan span;
  };
  const Case cases[] = {
      {"short lines left by deleting are pulled up",
       {"Dear Sir,", "", "I am", "writing to", "apply.", "", "Yours"},
       3,
       {"Dear Sir,", "", "I am writing to apply.", "", "Yours"},
       {2, 2}},
      {"joined past the width: wrapped at its last blank",
       {sixty, "bbbb cccc dddd", "ee"},
       0,
       {sixty + " bbbb cccc", "dddd ee"},
       {0, 1}},
      {"an indented line is the next paragraph, not joined",
       {"one", "two", "  Indented", "three"},
       1,
       {"one two", "  Indented", "three"},
       {0, 0}},
      {"refilled from an indented first line: the indent kept",
       {"one", "  Indented", "three  ", "four"},
       3,
       {"one", "  Indented three four"},
       {1, 1}},
      {"an empty line: nothing to refill", {"a", "", "b"}, 1, {"a", "", "b"}, {1, 1}},
      {"the last paragraph of the letter", {"x", "", "p", "q"}, 2, {"x", "", "p q"}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = c.before;
    const ParagraphSpan span = RefillParagraph(lines, c.at);
    EXPECT_EQ(lines, c.after);
    EXPECT_EQ(span.first, c.span.first);
    EXPECT_EQ(span.last, c.span.last);
  }
}

}  // namespace
}  // namespace vx
