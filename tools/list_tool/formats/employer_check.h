// Whether a contact can be an employer of a list: every field checked against what the entry
// form would let a user type, all problems found at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "employer/employer.h"
#include "list_tool/formats/contact_row.h"

namespace vx::list_tool {

struct CheckRules {
  bool cut = false;  // overlong values cut to the field instead of refused
};

// What is wrong with one value (or, with no column, with the row), or what was done with it.
struct FieldProblem {
  std::string column;  // the file's column the value came from
  std::string value;   // as the file has it (UTF-8)
  std::string reason;  // "Company is longer than 31 characters"
  std::string advice;  // what would take it: "--cut cuts it to 31"
};

struct CheckedContact {
  std::optional<EmployerRecord> employer;  // when there is no problem
  std::vector<FieldProblem> problems;      // in field order
  std::vector<FieldProblem> cuts;          // values cut to their field (CheckRules::cut)
  std::vector<FieldProblem> moved;         // values put on a notes line, as no field holds them
  size_t phonesAbroad = 0;                 // phones and faxes outside North America, on notes lines
  size_t streetsInNotes = 0;               // second street lines too long for Address1, on notes lines
  size_t plainForms = 0;                   // characters CP437 lacks given their plain form
  size_t questionMarks = 0;                // characters with no form at all, now "?"
};

CheckedContact CheckContact(const ContactRow& row, const CheckRules& rules);

// A problem as the import lists it: the reason, then the column and the value it found, then
// the advice.
std::string Described(const FieldProblem& problem);

// A value as a message quotes it: whole, on one line (a line break shown as \n), unless it is
// longer than any field by far, when its first kShownCharacters characters stand for it.
constexpr size_t kShownCharacters = 200;
std::string Shown(std::string_view value);

}  // namespace vx::list_tool
