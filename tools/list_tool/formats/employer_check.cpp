/*
 * Turns one contact, as a file gives it, into an employer record, checking every field and
 * gathering all problems rather than stopping at the first. CheckContact walks kTextFields in
 * field order. For each value it converts to CP437, reads phones, normalises salutation and state,
 * and cuts or refuses what exceeds the member's capacity. Values no field can hold (a phone
 * abroad, a second street line too long for Address1) wait in ForNotes and afterwards take the
 * first empty notes line, so notes the file filled keep their places. Checks on salutation, state,
 * job functions and a name then run on the built record, which is returned only when no problem
 * was found.
 */
#include "list_tool/formats/employer_check.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "host/cp437.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool/formats/phone.h"

namespace vx::list_tool {
namespace {

// One entry of the table that drives the field loop: the contact's field index, the record member
// it fills, and the most CP437 bytes that member takes.
struct TextField {
  size_t field;
  std::string EmployerRecord::*member;
  size_t capacity;
};

// Named because the street-line join and the notes moves check against them outside the table too.
constexpr size_t kStreetCapacity = 31, kNotesCapacity = 46;  // what a street line and a notes line hold

// In ContactField order with Locked left out (it is read apart as a flag), so problems come out in
// field order as CheckedContact promises.
constexpr TextField kTextFields[] = {
    {kSalutationField, &EmployerRecord::Salutation, 2},
    {kFirstNameField, &EmployerRecord::FirstName, 10},
    {kMiddleInitialField, &EmployerRecord::MiddleInitial, 1},
    {kLastNameField, &EmployerRecord::LastName, 13},
    {kTitleField, &EmployerRecord::Title, 31},
    {kCompanyField, &EmployerRecord::Company, 31},
    {kAddress1Field, &EmployerRecord::Address1, kStreetCapacity},
    {kAddress2Field, &EmployerRecord::Address2, 31},
    {kStateField, &EmployerRecord::State, 2},
    {kJobFunctionsField, &EmployerRecord::JobFunctions, 12},
    {kPhoneField, &EmployerRecord::Phone, 12},
    {kFaxField, &EmployerRecord::Fax, 12},
    {kNotes1Field, &EmployerRecord::Notes1, kNotesCapacity},
    {kNotes2Field, &EmployerRecord::Notes2, kNotesCapacity},
    {kNotes3Field, &EmployerRecord::Notes3, kNotesCapacity},
};

// Messages name a field by its export column; kColumns follows ContactField order, so the field
// index is its position.
std::string Name(size_t field) { return std::string(kColumns[field]); }

// Plain ASCII on one line, as nearly every field is: its bytes are the list's, as they stand.
bool IsPlainLine(std::string_view utf8) {
  // A CR or LF makes the line not plain, so it reaches FieldToCp437, which refuses it.
  for (const char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
  return true;
}

// Characters of valid UTF-8 that code page 437 has no byte for (each takes the one conversion).
size_t OutsideCp437(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length and its payload bits; e.g. "é" as C3 A9 gives length 2, 0xC3
    // & 0x1F = 0x03, then (0x03 << 6) | 0x29 = U+00E9. Only called on text that has already
    // converted as UTF-8.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    // The bound on i + k keeps a sequence cut short at the end from reading past the value.
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (ch >= 0x80 && !UnicodeToCp437(ch)) ++count;
    i += length;
  }
  return count;
}

// "Mr." and "mrs" as the form's choices; anything else as it stands (and refused).
std::string SalutationOf(std::string text) {
  // A trailing dot and case do not matter: "MRS." becomes "mrs" and so "Ms"; a match in
  // Salutations returns that entry's own spelling.
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "mrs" || lower == "miss") return "Ms";
  for (std::string_view s : Salutations) {
    std::string sl(s);
    for (char& c : sl) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!s.empty() && lower == sl) return std::string(s);
  }
  // The dot-stripped text, refused later once it is checked against Salutations.
  return text;
}

// ASCII letters only; a state code has no others.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// Only spaces are trimmed, as in "  +44 20  " to "+44 20".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The end of Address2 that a cut leaves whole (the country of an address abroad), as CP437.
std::string KeptEnd(const ContactRow& row) {
  const std::string& value = row.values[kAddress2Field];
  // Nothing kept, or a count larger than the value, gives an empty end and so a plain cut.
  if (row.address2Kept == 0 || row.address2Kept > value.size()) return {};
  std::string bad;
  size_t unmapped = 0;
  // As CP437 so that it can be matched against the end of the converted text; an end that fails to
  // convert gives an empty string.
  return FieldToCp437(std::string_view(value).substr(value.size() - row.address2Kept), bad, unmapped).value_or("");
}

// The text cut to `capacity`, its end `kept` whole when there is room for it.
void CutTo(std::string& text, size_t capacity, const std::string& kept) {
  // A plain cut when the end would leave no room before it or the text does not end with it.
  if (kept.empty() || kept.size() >= capacity || !text.ends_with(kept)) {
    text.resize(capacity);
    return;
  }
  // E.g. a 40-byte text with a 14-byte kept end at capacity 31 keeps min(26, 17) = 17 bytes, drops
  // trailing spaces and commas, then adds the end: at most 31.
  text.resize(std::min(text.size() - kept.size(), capacity - kept.size()));
  while (!text.empty() && (text.back() == ' ' || text.back() == ',')) text.pop_back();
  text += kept;
}

// A value the fields cannot hold, on its way to the first empty notes line.
struct ForNotes {
  std::string column, value;  // as the file has it
  std::string text;           // the notes line's text (CP437)
  std::string what;           // "Phone is outside North America"
  // A phone never falls back to Address1 and is counted in phonesAbroad; a street line may and
  // counts in streetsInNotes.
  bool phone = false;
};

}  // namespace

CheckedContact CheckContact(const ContactRow& row, const CheckRules& rules) {
  CheckedContact checked;
  // For values that are not one of the row's fields, such as the second street line.
  auto problemOf = [&](const std::string& column, const std::string& value, std::string reason,
                       std::string advice = {}) {
    checked.problems.push_back({column, value, std::move(reason), std::move(advice)});
  };
  auto problem = [&](size_t field, std::string reason, std::string advice = {}) {
    problemOf(row.columns[field], row.values[field], std::move(reason), std::move(advice));
  };
  // The UTF-8 as CP437; nothing, with the problem said, when it cannot be.
  auto cp437 = [&](const std::string& value, const std::string& column,
                   const std::string& name) -> std::optional<std::string> {
    // Plain ASCII adds to neither count.
    if (IsPlainLine(value)) return value;
    std::string bad;
    size_t unmapped = 0;
    auto text = FieldToCp437(value, bad, unmapped);
    if (!text) {
      problemOf(column, value, name + " holds " + bad);
      return std::nullopt;
    }
    // E.g. three characters outside CP437, one of them with no form, add 1 to questionMarks and 2
    // to plainForms.
    checked.questionMarks += unmapped;
    checked.plainForms += OutsideCp437(value) - unmapped;
    return text;
  };
  EmployerRecord record;
  std::vector<ForNotes> forNotes;
  // "1" locks, "0" or empty leave the record as it starts; anything else, " 1" or "true" among
  // them, is a problem.
  const std::string& locked = row.values[kLockedField];
  if (locked == "1")
    record.Locked = 1;
  else if (!locked.empty() && locked != "0")
    problem(kLockedField, "Locked must be 0 or 1, not \"" + Shown(locked) + "\"");
  for (const TextField& f : kTextFields) {
    const std::string& value = row.values[f.field];
    std::optional<std::string> text = cp437(value, row.columns[f.field], Name(f.field));
    // The failed conversion is already a problem.
    if (!text) continue;
    if (f.field == kPhoneField || f.field == kFaxField) {
      const auto phone = PhoneAsEntered(*text);
      // Only a number that PhoneAsEntered cannot read is asked whether it is abroad; it goes to a
      // notes line as "Phone " with the trimmed number.
      if (!phone && IsNumberAbroad(*text)) {
        forNotes.push_back({row.columns[f.field], value, Name(f.field) + " " + Trimmed(*text),
                            Name(f.field) + " is outside North America", true});
        continue;
      }
      if (!phone) {
        problem(f.field, Name(f.field) + " \"" + Shown(value) +
                             "\" is not a telephone number of ten digits, such as 617-555-0122");
        continue;
      }
      // The number as PhoneAsEntered reads it replaces the typed text.
      text = phone;
    }
    // Before the size check, so "Mrs." (4) becomes "Ms" (2) and fits.
    if (f.field == kSalutationField) text = SalutationOf(*text);
    // A state's name has become its code already: a longer text is no state, and cutting it
    // would not make it one.
    if (f.field == kStateField && text->size() > f.capacity) {
      problem(f.field, "State \"" + Shown(value) + "\" is not a state code or a state's name");
      continue;
    }
    // After the size check, which a case change cannot alter.
    if (f.field == kStateField) text = Upper(*text);
    if (text->size() > f.capacity) {
      if (!rules.cut) {
        // Without --cut the value is refused and the advice names the flag that would take it.
        problem(f.field, Name(f.field) + " is longer than " + std::to_string(f.capacity) + " characters",
                "--cut cuts it to " + std::to_string(f.capacity));
        continue;
      }
      // Only Address2 keeps its end whole; every other field is cut plainly.
      CutTo(*text, f.capacity, f.field == kAddress2Field ? KeptEnd(row) : std::string());
      // A cut is reported with the file's value, not the cut text, and is no problem.
      checked.cuts.push_back({row.columns[f.field], row.values[f.field],
                              Name(f.field) + " cut to " + std::to_string(f.capacity) + " characters", ""});
    }
    record.*f.member = std::move(*text);
  }
  // A second street line joins the first when both fit ("400 Pier Rd, Suite 210"), else it
  // goes on a notes line (before a phone: an address is the first thing a letter needs).
  if (!row.street2.empty()) {
    if (auto street2 = cp437(row.street2, row.street2Column, "The second street line")) {
      // E.g. "400 Pier Rd" and "Suite 210" make "400 Pier Rd, Suite 210", 22 bytes, within 31.
      const std::string joined = record.Address1.empty() ? *street2 : record.Address1 + ", " + *street2;
      if (joined.size() <= kStreetCapacity)
        record.Address1 = joined;
      else
        forNotes.insert(forNotes.begin(), {row.street2Column, row.street2, *street2,
                                           "the second street line does not fit on Address1", false});
    }
  }
  // In order, so each move takes the first line still empty, counting lines filled by earlier
  // moves.
  std::string* const notes[] = {&record.Notes1, &record.Notes2, &record.Notes3};
  for (ForNotes& note : forNotes) {
    const auto free = std::find_if(std::begin(notes), std::end(notes), [](std::string* n) { return n->empty(); });
    if (free == std::end(notes)) {
      // With no line free, a street line under --cut is added to Address1 and cut to 31 by a plain
      // resize; a phone is always refused here.
      if (!note.phone && rules.cut) {  // the street line as far as it goes
        record.Address1 = (record.Address1.empty() ? "" : record.Address1 + ", ") + note.text;
        record.Address1.resize(std::min(record.Address1.size(), kStreetCapacity));
        checked.cuts.push_back(
            {note.column, note.value,
             "Address1 with the second street line cut to " + std::to_string(kStreetCapacity) + " characters", ""});
        continue;
      }
      problemOf(note.column, note.value, note.what + " and no notes line is free for it",
                note.phone ? "" : "--cut joins it to Address1 cut to " + std::to_string(kStreetCapacity));
      continue;
    }
    // The line's name from its position: Notes1 to Notes3.
    const std::string line = "Notes" + std::to_string(free - std::begin(notes) + 1);
    // A moved value longer than a notes line is cut or refused by the same --cut rule as a field.
    if (note.text.size() > kNotesCapacity) {
      if (!rules.cut) {
        problemOf(note.column, note.value,
                  note.what + " and is longer than " + line + "'s " + std::to_string(kNotesCapacity) + " characters",
                  "--cut cuts it to " + std::to_string(kNotesCapacity));
        continue;
      }
      note.text.resize(kNotesCapacity);
      checked.cuts.push_back(
          {note.column, note.value, line + " cut to " + std::to_string(kNotesCapacity) + " characters", ""});
    }
    **free = std::move(note.text);
    checked.moved.push_back({note.column, note.value, note.what + ": on " + line, ""});
    // Counted only once the value is on a line.
    ++(note.phone ? checked.phonesAbroad : checked.streetsInNotes);
  }
  // Checked on the record, after normalising and any cut.
  if (!record.Salutation.empty() &&
      std::find(Salutations.begin(), Salutations.end(), record.Salutation) == Salutations.end())
    problem(kSalutationField, "Salutation must be Mr, Ms, Dr, Sr or empty, not \"" + record.Salutation + "\"");
  if (!record.State.empty()) {
    // A zero from StateNumberOf is taken as no state.
    record.StateNumber = static_cast<uint16_t>(StateNumberOf(record.State));
    if (record.StateNumber == 0) problem(kStateField, "State \"" + record.State + "\" is not a state code");
  }
  for (char code : record.JobFunctions) {
    if (std::find(JobFunctionCodes.begin(), JobFunctionCodes.end(), code) == JobFunctionCodes.end()) {
      problem(kJobFunctionsField,
              "JobFunctions may hold only the letters ACEFGHILMO, not \"" + record.JobFunctions + "\"");
      // One problem for the field however many letters are wrong.
      break;
    }
  }
  // Only when nothing else is wrong, so a row-level problem never hides field problems.
  if (checked.problems.empty() && !HasName(record))
    checked.problems.push_back(
        {"", "", "the row has no Company, FirstName or LastName: an employer needs one of them", ""});
  // Cuts and moves are no problems: a record may come back with both.
  if (checked.problems.empty()) checked.employer = std::move(record);
  return checked;
}

std::string Described(const FieldProblem& problem) {
  std::string text = problem.reason;
  // Row-level problems have no column, so only the reason is shown.
  if (!problem.column.empty()) text += " (column \"" + Shown(problem.column) + "\": \"" + Shown(problem.value) + "\")";
  if (!problem.advice.empty()) text += "; " + problem.advice;
  return text;
}

std::string Shown(std::string_view value) {
  std::string shown;
  size_t characters = 0;
  for (const char c : value) {
    // Characters are counted at bytes that are not continuations, so a cut never splits one; a
    // value of 250 characters shows its first 200 and "...".
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kShownCharacters) {
      shown += "...";
      break;
    }
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += c;
  }
  return shown;
}

}  // namespace vx::list_tool
