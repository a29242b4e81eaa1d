// Ctrl-J's refill: a paragraph's lines joined and wrapped again by the letter's one rule.
#include "letter/paragraph_wrap.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// The rule as first written, a piece at a time (it copied the rest of a line for each piece):
// the wrap of any length must lay out every text as this does.
size_t WrapAPieceAtATime(Lines& lines, size_t at, size_t width) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t last = at;
  for (size_t i = at; i < lines.size() && lines[i].size() > width; ++i) {
    std::string& line = lines[i];
    size_t cut = width;
    for (size_t b = width; b > 0; --b) {
      if (!blank(line[b])) continue;
      size_t head = b;
      while (head > 0 && blank(line[head - 1])) --head;
      if (head > 0) {
        cut = b;
        break;
      }
    }
    size_t tailStart = cut;
    while (tailStart < line.size() && blank(line[tailStart])) ++tailStart;
    std::string tail = line.substr(tailStart);
    size_t headEnd = cut;
    while (headEnd > 0 && blank(line[headEnd - 1])) --headEnd;
    line.resize(headEnd);
    last = i;
    if (tail.empty()) break;
    if (i + 1 < lines.size() && ContinuesParagraph(lines[i + 1]))
      lines[i + 1] = tail + " " + lines[i + 1];
    else
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    last = i + 1;
  }
  return last;
}

// Random letters of words, long words, runs of blanks and tabs, indented and empty lines:
// wrapped from a random line, the same lines as by the rule as first written, and each line
// words are carried into is told of beforehand, as it stood.
TEST(WrapFrom, LaysOutEveryTextAsTheRuleSays) {
  uint32_t seed = 2024;
  auto next = [&](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  const char* pieces[] = {"a", "word", "letters", " ", "  ", "\t"};
  const std::string longWord(90, 'x');
  for (int round = 0; round < 3000; ++round) {
    Lines lines(1 + next(6));
    for (std::string& line : lines) {
      const uint32_t kind = next(10);
      if (kind == 0) continue;     // an empty line
      if (kind == 1) line = "  ";  // an indented paragraph's start
      for (uint32_t n = next(60); n > 0; --n) {
        const uint32_t piece = next(8);
        line += piece == 7 ? longWord : piece == 6 ? std::string(1, 'y') : std::string(pieces[piece]);
      }
    }
    const size_t at = next(static_cast<uint32_t>(lines.size()));
    const size_t width = 10 + next(70);
    Lines expected = lines;
    const size_t expectedLast = WrapAPieceAtATime(expected, at, width);
    Lines wrapped = lines;
    std::vector<size_t> told;
    const size_t last = WrapFrom(wrapped, at, width, [&](size_t line) {
      told.push_back(line);
      EXPECT_EQ(wrapped[line], lines[line]) << "told before the line changed";
    });
    ASSERT_EQ(wrapped, expected) << "round " << round;
    EXPECT_EQ(last, expectedLast) << "round " << round;
    for (size_t k = 0; k < told.size(); ++k) EXPECT_EQ(told[k], at + 1 + k) << "the lines below, in order";
  }
}

}  // namespace
}  // namespace vx
