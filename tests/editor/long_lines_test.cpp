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
  EXPECT_LE(counted.Held(), static_cast<long long>(LetterText::kUndoDepth * 1000)) << "a few short lines for each step";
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

// Typing runs, pastes, replacements, refills, splits and joins among long lines and long
// paragraphs, where a reflow reaches far below the line typed on: each undo gives back the
// text and cursor as they stood before its step, and each redo the text as it stood after it.
TEST(LongLines, UndoAndRedoAreExactThroughLongReflows) {
  struct State {
    Lines lines;
    TextPlace cursor;
    bool operator==(const State&) const = default;
  };
  uint32_t seed = 77;
  auto next = [&](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  auto line = [&] {
    switch (next(6)) {
      case 0:
        return std::string();
      case 1:
        return "  " + Words(next(200));
      case 2:
        return std::string(1 + next(3000), 'x');
      default:
        return Words(1 + next(next(2) ? 60 : 3000));
    }
  };
  for (int round = 0; round < 20; ++round) {
    Lines start(1 + next(30));
    for (std::string& l : start) l = line();
    LetterText text(start);
    std::vector<State> before;
    std::vector<Lines> after;
    std::vector<int> kinds;
    for (int op = 0; op < 60; ++op) {
      const size_t row = next(static_cast<uint32_t>(text.Lines().size()));
      text.MoveTo(row, next(static_cast<uint32_t>(text.Lines()[row].size() + 1)));
      const State was{text.Lines(), text.Cursor()};
      const size_t steps = text.UndoSteps();
      const int kind = static_cast<int>(next(8));
      switch (kind) {
        case 0:
        case 1:
          for (uint32_t n = 1 + next(120); n > 0; --n) text.Type(next(5) ? 'a' + static_cast<char>(next(26)) : ' ');
          break;
        case 2:
          text.Paste(next(2) ? Lines{Words(next(500))} : Lines{Words(next(100)), line(), Words(next(100))});
          break;
        case 3:
          text.Replace(std::min<size_t>(next(5), text.Lines()[text.Row()].size() - text.Column()), Words(next(300)));
          break;
        case 4:
          text.Refill();
          break;
        case 5:
          text.Return();
          break;
        case 6:
          text.Backspace();
          break;
        case 7:
          text.Delete();
          break;
      }
      if (text.UndoSteps() == steps) {
        ASSERT_EQ(text.Lines(), was.lines) << "no step, no change";
        continue;
      }
      ASSERT_EQ(text.UndoSteps(), steps + 1);
      before.push_back(was);
      kinds.push_back(kind);
      after.push_back(text.Lines());
    }
    for (size_t k = before.size(); k-- > 0;) {
      ASSERT_TRUE(text.Undo());
      ASSERT_EQ(text.Lines(), before[k].lines) << "round " << round << ", undo of step " << k << " kind " << kinds[k];
      ASSERT_EQ(text.Cursor(), before[k].cursor) << "round " << round << ", undo of step " << k << " kind " << kinds[k];
    }
    EXPECT_EQ(text.Lines(), start);
    for (size_t k = 0; k < after.size(); ++k) {
      ASSERT_TRUE(text.Redo());
      ASSERT_EQ(text.Lines(), after[k]) << "round " << round << ", redo of step " << k << " kind " << kinds[k];
    }
  }
}

}  // namespace
}  // namespace vx
