// Whether a contact can be an employer of a list: every field checked against what the entry
// form would let a user type, all problems found at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "list_tool/contact_row.h"

namespace vx::lists {

struct CheckRules {
  bool cut = false;  // overlong values cut to the field instead of refused
};

// What is wrong with one value (or, with no column, with the row).
struct FieldProblem {
  std::string column;  // the file's column the value came from
  std::string value;   // as the file has it (UTF-8)
  std::string reason;  // "Company is longer than 31 characters"
};

struct CheckedContact {
  std::optional<EmployerRecord> employer;  // when there is no problem
  std::vector<FieldProblem> problems;      // in field order
  std::vector<FieldProblem> cuts;          // values cut to their field (CheckRules::cut)
  size_t plainForms = 0;                   // characters CP437 lacks given their plain form
  size_t questionMarks = 0;                // characters with no form at all, now "?"
};

CheckedContact CheckContact(const ContactRow& row, const CheckRules& rules);

// A problem as the import lists it: the reason, then the column and the value it found.
std::string Described(const FieldProblem& problem);

}  // namespace vx::lists
