// Fields in a letter's text: <<Company>>, <<FirstName>> ... markers, named as the entry form
// names the employer's fields (any case), each replaced by the employer's value when the letter
// is merged. A merged line that grows past the letter's width is wrapped by the letter's one
// rule (paragraph_wrap.h); lines that stay within it keep their breaks.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct EmployerRecord;

enum class LetterField {
  Salutation,
  FirstName,
  MiddleInitial,
  LastName,
  Title,
  Company,
  Address1,
  Address2,
  State,
  Phone,
  Today,
};
constexpr size_t kLetterFieldCount = 11;

// Each field's value, by LetterField.
using FieldValues = std::array<std::string, kLetterFieldCount>;
inline std::string& ValueOf(FieldValues& values, LetterField field) { return values[static_cast<size_t>(field)]; }
inline const std::string& ValueOf(const FieldValues& values, LetterField field) {
  return values[static_cast<size_t>(field)];
}

// A marker the letter cannot be merged with: an unknown name, or "<<" never closed on its line.
struct MarkerFault {
  size_t line = 0;     // 1-based
  std::string marker;  // as written ("<<Compny>>", "<<Company")
  bool unclosed = false;
};

bool HasFieldMarkers(const std::vector<std::string>& lines);

// Every field's marker as the word processor offers it to insert: "<<Salutation>>" ...
std::vector<std::string> FieldMarkers();

// Where the line's markers of known fields stand: start and one past the end of each.
struct MarkerSpan {
  size_t start = 0, end = 0;
};
std::vector<MarkerSpan> MarkerSpans(const std::string& line);

// The first fault of the letter's markers; nothing when every marker names a field.
std::optional<MarkerFault> FindMarkerFault(const std::vector<std::string>& lines);

// The employer's values as a letter prints them (trailing blanks dropped; the salutation with
// its full stop, "Mr."), `today` the letter's date line.
FieldValues ValuesOf(const EmployerRecord& employer, const std::string& today);

// Every field as wide as it can be: the letter as long as any employer can make it.
FieldValues WidestValues();

// The letter's lines with every marker replaced (an empty value leaves no doubled blank) and
// each line that grew past `width` wrapped. Lines without markers are as they were.
std::vector<std::string> MergeFields(const std::vector<std::string>& lines, const FieldValues& values, size_t width);
// The same into `merged`, whose strings keep their memory from the letter before (a run of
// letters allocates little for each).
void MergeFieldsInto(const std::vector<std::string>& lines, const FieldValues& values, size_t width,
                     std::vector<std::string>& merged);

}  // namespace vx
