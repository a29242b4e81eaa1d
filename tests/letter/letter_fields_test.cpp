// The letter's one wrapping rule, and fields merged into a letter's lines.
#include "letter/letter_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "letter/paragraph_wrap.h"

namespace vx {
namespace {

using Lines = std::vector<std::string>;

// WrapFrom, with the default width kWidestLetter (70, as the seventy-character cases show), breaks
// an over-long line at its last blank within the width. It carries the cut words to the front of
// the next line when that line continues the paragraph, and otherwise inserts them as a new line.
// For example, sixty + " one two three" (74 chars) keeps "one two" (68). That makes "three " +
// sixty + " four" (71), which keeps 66 chars and carries "four" into "end".
TEST(ParagraphWrap, CarriesWordsDownTheParagraphAndNeverJoinsShortLines) {
  const std::string sixty(60, 'a');
  const std::string seventy(70, 'b');
  struct Case {
    const char* what;
    Lines before;
    size_t at;
    Lines after;
  };
  const Case cases[] = {
      {"a line within the width stays", {sixty + " cd", "next"}, 0, {sixty + " cd", "next"}},
      {"the last word to the next line of the paragraph",
       {sixty + " carried words", "the rest"},
       0,
       {sixty + " carried", "words the rest"}},
      {"down the paragraph as far as needed",
       {sixty + " one two three", sixty + " four", "end"},
       0,
       {sixty + " one two", "three " + sixty, "four end"}},
      {"an empty line after it: a line of its own",
       {sixty + " twelve chars", "", "Next paragraph"},
       0,
       {sixty + " twelve", "chars", "", "Next paragraph"}},
      {"an indented line starts a paragraph",
       {sixty + " twelve chars", "  Indented"},
       0,
       {sixty + " twelve", "chars", "  Indented"}},
      {"the last line of the letter", {sixty + " twelve chars"}, 0, {sixty + " twelve", "chars"}},
      {"a word longer than the width is cut at it", {seventy + "cc dd"}, 0, {seventy, "cc dd"}},
      {"a blank at column 71 breaks a full line", {seventy + " dd", "x"}, 0, {seventy, "dd x"}},
      {"blanks past the edge only: trimmed", {seventy + "    "}, 0, {seventy}},
      {"an address block keeps its breaks", {"Acme", "12 Main St"}, 0, {"Acme", "12 Main St"}},
  };
  // Each case starts from line `at`. A next line that is empty or indented starts a new paragraph,
  // so the carried words get a line of their own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = c.before;
    WrapFrom(lines, c.at);
    EXPECT_EQ(lines, c.after);
    // Whatever the case, no line is left wider than the width.
    for (const std::string& line : lines) EXPECT_LE(line.size(), kWidestLetter);
  }
}

// The record pads FirstName with blanks, which the merge trims, giving "Ann Lee". Title and
// MiddleInitial are left empty.
EmployerRecord Lee(const std::string& company) {
  EmployerRecord r;
  r.Salutation = "Ms";
  r.FirstName = "Ann       ";  // as the record pads it
  r.LastName = "Lee";
  r.Company = company;
  r.Address2 = "Columbus, OH 43215";
  r.State = "OH";
  return r;
}

TEST(LetterFields, MergedValuesAnyCaseEmptyOnesLeaveNoDoubleBlank) {
  const FieldValues lee = ValuesOf(Lee("Acme"), "June 15, 1992");
  struct Case {
    const char* what;
    Lines letter;
    Lines merged;
  };
  // An empty value drops one of its surrounding blanks, so "<<Title>> <<Salutation>>" yields "Ms."
  // with a single blank. Marker names match in any case.
  const Case cases[] = {
      {"first and last line, any case",
       {"<<company>> hires.", "middle", "Yours, <<FIRSTNAME>> <<LastName>>"},
       {"Acme hires.", "middle", "Yours, Ann Lee"}},
      {"an empty value between blanks", {"Dear <<Title>> <<Salutation>> Lee,"}, {"Dear Ms. Lee,"}},
      {"an empty value at the end", {"Name: <<MiddleInitial>>"}, {"Name: "}},
      {"the date, the state", {"<<Today>> in <<State>>"}, {"June 15, 1992 in OH"}},
      {"no markers: as it was", {"  Indented <as is> >>", ""}, {"  Indented <as is> >>", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeFields(c.letter, lee, kWidestLetter), c.merged);
  }
}

// FindMarkerFault reports the first bad marker: its line counted from 1, its text, and whether it
// lacks a closing ">>". It returns nullopt when every marker names a field. An unknown name is
// reported even when a valid marker follows it, and "<< b >>" with its blanks names no field.
TEST(LetterFields, AMarkerThatIsNotAFieldIsFound) {
  struct Case {
    Lines letter;
    std::optional<size_t> line;
    std::string marker;
    bool unclosed;
  };
  const Case cases[] = {
      {{"Dear <<FirstName>>,", "<<Phone>> <<Address1>> <<Address2>>"}, std::nullopt, "", false},
      {{"Hello", "We at <<Compny>> and <<Company>>"}, 2, "<<Compny>>", false},
      {{"Hello <<Company"}, 1, "<<Company", true},
      {{"a << b >> c"}, 1, "<< b >>", false},
  };
  for (const Case& c : cases) {
    const auto fault = FindMarkerFault(c.letter);
    ASSERT_EQ(fault.has_value(), c.line.has_value()) << c.letter.back();
    if (!fault) continue;
    EXPECT_EQ(fault->line, *c.line);
    EXPECT_EQ(fault->marker, c.marker);
    EXPECT_EQ(fault->unclosed, c.unclosed);
  }
}

// Where the word processor colours markers: known fields only, in any case.
TEST(LetterFields, MarkerSpansOfALine) {
  // Spans are half-open: "<<FirstName>>" is 13 characters starting at 5, so it ends at 18. The
  // unknown "<<Compny>>" and the unclosed "<<Company" get no span. In "<<<Company>>" the first "<"
  // stays text, so the span starts at 1.
  struct Case {
    std::string line;
    std::vector<std::pair<size_t, size_t>> spans;
  };
  const Case cases[] = {
      {"Dear <<FirstName>>,", {{5, 18}}},
      {"<<company>> <<Compny>> <<Today>>", {{0, 11}, {23, 32}}},
      {"<<Company", {}},
      {"<<<Company>>", {{1, 12}}},
      {"no markers", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (const MarkerSpan& span : MarkerSpans(c.line)) spans.emplace_back(span.start, span.end);
    EXPECT_EQ(spans, c.spans) << c.line;
  }
  // FieldMarkers gives one marker per LetterField in enum order, and every marker it lists passes
  // FindMarkerFault.
  const std::vector<std::string> markers = FieldMarkers();
  ASSERT_EQ(markers.size(), kLetterFieldCount);
  EXPECT_EQ(markers.front(), "<<Salutation>>");
  EXPECT_EQ(markers[static_cast<size_t>(LetterField::Company)], "<<Company>>");
  for (const std::string& marker : markers) EXPECT_FALSE(FindMarkerFault({marker})) << marker << " names a field";
}

}  // namespace
}  // namespace vx
