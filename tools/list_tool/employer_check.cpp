/*
 * Turns one imported row into an employer record or into a list of what is wrong with it.
 * CheckContact walks a table of text fields, each with its column, record member and capacity. It
 * converts a value to code page 437 when it is not plain ASCII, rewrites phones, salutations and
 * states, then holds the value to its capacity, cutting or refusing it as the rules say. Each
 * faulty field adds a problem while the others are still checked, and the record is handed back
 * only when none was found.
 */
#include "list_tool/employer_check.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "host/cp437.h"
#include "list_tool/employer_csv.h"
#include "list_tool/phone.h"

namespace vx::lists {
namespace {

struct TextField {
  size_t field;
  std::string EmployerRecord::*member;
  size_t capacity;
};

// Capacities count bytes of the converted text and are checked after phones, salutations and
// states were rewritten.
constexpr TextField kTextFields[] = {
    {kSalutationField, &EmployerRecord::Salutation, 2},
    {kFirstNameField, &EmployerRecord::FirstName, 10},
    {kMiddleInitialField, &EmployerRecord::MiddleInitial, 1},
    {kLastNameField, &EmployerRecord::LastName, 13},
    {kTitleField, &EmployerRecord::Title, 31},
    {kCompanyField, &EmployerRecord::Company, 31},
    {kAddress1Field, &EmployerRecord::Address1, 31},
    {kAddress2Field, &EmployerRecord::Address2, 31},
    {kStateField, &EmployerRecord::State, 2},
    {kJobFunctionsField, &EmployerRecord::JobFunctions, 12},
    {kPhoneField, &EmployerRecord::Phone, 12},
    {kFaxField, &EmployerRecord::Fax, 12},
    {kNotes1Field, &EmployerRecord::Notes1, 46},
    {kNotes2Field, &EmployerRecord::Notes2, 46},
    {kNotes3Field, &EmployerRecord::Notes3, 46},
};

std::string Name(size_t field) { return std::string(kColumns[field]); }

// Plain ASCII on one line, as nearly every field is: its bytes are the list's, as they stand.
bool IsPlainLine(std::string_view utf8) {
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
  return true;
}

// Characters of valid UTF-8 that code page 437 has no byte for (each takes the one conversion).
size_t OutsideCp437(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the length: C3 A9 has length 2, keeps 0x03 of the lead and decodes
    // to 0xE9.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (ch >= 0x80 && !UnicodeToCp437(ch)) ++count;
    i += length;
  }
  return count;
}

// "Mr." and "mrs" as the form's choices; anything else as it stands (and refused).
std::string SalutationOf(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // A trailing period was dropped above, so "Mrs." and "MISS" both become Ms; a match in
  // Salutations returns that entry's own spelling.
  if (lower == "mrs" || lower == "miss") return "Ms";
  for (std::string_view s : Salutations) {
    std::string sl(s);
    for (char& c : sl) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!s.empty() && lower == sl) return std::string(s);
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

CheckedContact CheckContact(const ContactRow& row, const CheckRules& rules) {
  CheckedContact checked;
  auto problem = [&](size_t field, std::string reason) {
    checked.problems.push_back({row.columns[field], row.values[field], std::move(reason)});
  };
  EmployerRecord record;
  const std::string& locked = row.values[kLockedField];
  if (locked == "1")
    record.Locked = 1;
  else if (!locked.empty() && locked != "0")
    problem(kLockedField, "Locked must be 0 or 1, not \"" + locked + "\"");
  for (const TextField& f : kTextFields) {
    const std::string& value = row.values[f.field];
    std::optional<std::string> text;
    if (IsPlainLine(value)) {
      text = value;
    } else {
      std::string bad;
      size_t unmapped = 0;
      text = FieldToCp437(value, bad, unmapped);
      if (!text) {
        problem(f.field, Name(f.field) + " holds " + bad);
        continue;
      }
      // FieldToCp437's unmapped characters go to questionMarks; the other characters OutsideCp437
      // finds go to plainForms.
      checked.questionMarks += unmapped;
      checked.plainForms += OutsideCp437(value) - unmapped;
    }
    if (f.field == kPhoneField || f.field == kFaxField) {
      const auto phone = PhoneAsEntered(*text);
      if (!phone) {
        problem(f.field, Name(f.field) + " \"" + row.values[f.field] +
                             "\" is not a telephone number of ten digits, such as 617-555-0122");
        continue;
      }
      text = phone;
    }
    if (f.field == kSalutationField) text = SalutationOf(*text);
    if (f.field == kStateField) text = Upper(*text);
    // With rules.cut the value is shortened and the cut listed; otherwise the field is refused.
    if (text->size() > f.capacity) {
      if (!rules.cut) {
        problem(f.field, Name(f.field) + " is longer than " + std::to_string(f.capacity) + " characters");
        continue;
      }
      text->resize(f.capacity);
      checked.cuts.push_back({row.columns[f.field], row.values[f.field],
                              Name(f.field) + " cut to " + std::to_string(f.capacity) + " characters"});
    }
    record.*f.member = std::move(*text);
  }
  // A salutation SalutationOf could not match is refused here.
  if (!record.Salutation.empty() &&
      std::find(Salutations.begin(), Salutations.end(), record.Salutation) == Salutations.end())
    problem(kSalutationField, "Salutation must be Mr, Ms, Dr, Sr or empty, not \"" + record.Salutation + "\"");
  if (!record.State.empty()) {
    record.StateNumber = static_cast<uint16_t>(StateNumberOf(record.State));
    // StateNumberOf returning 0 marks an unknown code.
    if (record.StateNumber == 0) problem(kStateField, "State \"" + record.State + "\" is not a state code");
  }
  for (char code : record.JobFunctions) {
    // Reports at most one problem, however many letters are wrong.
    if (std::find(JobFunctionCodes.begin(), JobFunctionCodes.end(), code) == JobFunctionCodes.end()) {
      problem(kJobFunctionsField,
              "JobFunctions may hold only the letters ACEFGHILMO, not \"" + record.JobFunctions + "\"");
      break;
    }
  }
  // The name rule is checked only on a row with no other problem, so it is never reported next to
  // field problems.
  if (checked.problems.empty() && !HasName(record))
    checked.problems.push_back(
        {"", "", "the row has no Company, FirstName or LastName: an employer needs one of them"});
  if (checked.problems.empty()) checked.employer = std::move(record);
  return checked;
}

std::string Described(const FieldProblem& problem) {
  // A problem with no column, such as the name rule, is given as its reason alone.
  if (problem.column.empty()) return problem.reason;
  return problem.reason + " (column \"" + problem.column + "\": \"" + problem.value + "\")";
}

}  // namespace vx::lists
