// Long lines and long paragraphs: one key costs work and memory in proportion to the line it
// changes (the lines a reflow rewrites), and undo keeps only the lines each step changed,
// within a bound of its own. Counted by the bytes allocated, never by the clock.
#include <gtest/gtest.h>

#include "counted_allocations.h"
#include "editor/letter_text.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// The characters other than blanks, in order: what wrapping and joining keep.
std::string Printed(const Lines& lines) {
  std::string printed;
  for (const std::string& line : lines)
    for (char c : line)
      if (c != ' ') printed += c;
  return printed;
}

std::string Words(size_t length) {
  std::string line;
  while (line.size() < length) line += "abcdefg ";
  line.resize(length);
  return line;
}

Lines WithLinesBelow(std::string first, size_t count, const std::string& below) {
  Lines lines(count + 1, below);
  lines.front() = std::move(first);
  return lines;
}

// The wrap of a line of 200,000 characters once took a copy of the rest of the line for each
// piece it broke off, and each piece kept the room of that copy: gigabytes for a megabyte.
TEST(LongLines, OneKeyOnALongLineCostsInProportionToIt) {
  constexpr size_t kLength = 200'000;
  struct Case {
    const char* what;
    Lines lines;
  };
  const Case cases[] = {
      {"a line without blanks", {std::string(kLength, 'x')}},
      {"a line of words", {Words(kLength)}},
      {"a long line above short lines of its paragraph", WithLinesBelow(std::string(kLength, 'x'), 50, "more words")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LetterText text(c.lines);
    text.MoveTo(0, 0);
    test::CountedAllocations counted;
    text.Type('A');
    EXPECT_LE(counted.Allocated(), 8 * kLength) << "the work of one key";
    EXPECT_LE(counted.Held(), static_cast<long long>(4 * kLength)) << "the memory one key leaves taken";
    EXPECT_EQ(Printed(text.Lines()), "A" + Printed(c.lines)) << "no character lost or doubled";
    for (const std::string& line : text.Lines()) ASSERT_LE(line.size(), LetterText::kWrapColumn);
    ASSERT_TRUE(text.Undo());
    EXPECT_EQ(text.Lines(), c.lines);
  }
}

// A key typed at the start of a long paragraph changes its first line or two: the steps of
// undo keep those, not the paragraph below them.
TEST(LongLines, UndoKeepsTheLinesAKeyChangedNotTheParagraph) {
  const Lines paragraph(2000, Words(60));
  LetterText text(paragraph);
  test::CountedAllocations counted;
  for (size_t i = 0; i < LetterText::kUndoDepth; ++i) {
    text.MoveTo(0, 0);
    text.Type('x');
  }
  EXPECT_EQ(text.UndoSteps(), LetterText::kUndoDepth);
  EXPECT_LE(counted.Held(), static_cast<long long>(LetterText::kUndoDepth * 1000))
      << "a few short lines for each step";
  while (text.Undo()) {
  }
  EXPECT_EQ(text.Lines(), paragraph);
}

// A key at the start of a paragraph without blanks moves every line of it: such steps are
// kept while undo holds less than its bound, the oldest going first.
TEST(LongLines, UndoHoldsAtMostItsBound) {
  const Lines paragraph(15'000, std::string(LetterText::kWrapColumn, 'x'));  // a megabyte
  LetterText text(paragraph);
  test::CountedAllocations counted;
  for (int i = 0; i < 40; ++i) {
    text.EndTypingRun();
    text.MoveTo(0, 0);
    text.Type('B');
  }
  // The bound counts characters; the memory of a line is some more.
  EXPECT_LE(counted.Held(), static_cast<long long>(2 * LetterText::kUndoBytes));
  EXPECT_GE(text.UndoSteps(), 2u) << "the latest steps stay";
  const Lines before = text.Lines();
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(Printed(text.Lines()), std::string(39, 'B') + Printed(paragraph));
  ASSERT_TRUE(text.Redo());
  EXPECT_EQ(text.Lines(), before);
}

}  // namespace
}  // namespace vx
