/*
 * Maps a CSV header onto the sixteen employer fields, turns rows into records through the same
 * contact check an import uses, and writes records back as UTF-8 CSV. MapHeader must run first:
 * RowToEmployer needs its ColumnMap both to place each cell and to know how many cells a row must
 * have. A row passes PlaceAddress and CheckContact with default rules, so an overlong value is
 * refused, not cut. Writing walks a member-pointer table in column order after Locked, converting
 * each CP437 field to UTF-8 and adding it through AppendCsvCell.
 */
#include "list_tool/formats/employer_csv.h"

#include <algorithm>

#include "employer/csv_cell.h"
#include "host/cp437.h"
#include "list_tool/formats/employer_check.h"
#include "list_tool/formats/postal_address.h"

namespace vx::list_tool {

// In ContactField order, so a column's index is its field number.
const std::array<std::string_view, 16> kColumns = {
    "Locked",   "Salutation", "FirstName",    "MiddleInitial", "LastName", "Title",  "Company", "Address1",
    "Address2", "State",      "JobFunctions", "Phone",         "Fax",      "Notes1", "Notes2",  "Notes3"};

std::optional<ColumnMap> MapHeader(const CsvRow& header, std::string& error) {
  ColumnMap map;
  map.position.fill(-1);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    // Names match exactly, case included.
    const auto it = std::find(kColumns.begin(), kColumns.end(), header.fields[i]);
    if (it == kColumns.end()) {
      error = "line " + std::to_string(header.line) + ": unknown column \"" + header.fields[i] + "\"";
      return std::nullopt;
    }
    int& position = map.position[static_cast<size_t>(it - kColumns.begin())];
    if (position != -1) {
      error = "line " + std::to_string(header.line) + ": column \"" + header.fields[i] + "\" named twice";
      return std::nullopt;
    }
    position = static_cast<int>(i);
  }
  return map;
}

std::optional<EmployerRecord> RowToEmployer(const CsvRow& row, const ColumnMap& columns, std::string& error,
                                            size_t* unmapped) {
  const std::string at = "line " + std::to_string(row.line) + ": ";
  size_t expected = 0;
  // One past the rightmost mapped column; MapHeader maps every header cell or fails, so this is
  // the header's width, and a row must match it exactly.
  for (int p : columns.position) expected = std::max(expected, static_cast<size_t>(p + 1));
  if (row.fields.size() != expected) {
    error = at + std::to_string(row.fields.size()) + " fields where the header names " + std::to_string(expected);
    return std::nullopt;
  }
  ContactRow contact;
  contact.line = row.line;
  for (size_t field = 0; field < kFieldCount; ++field) {
    const int p = columns.position[field];
    if (p < 0) continue;
    // A field with no column keeps an empty value and an empty column.
    contact.values[field] = row.fields[static_cast<size_t>(p)];
    contact.columns[field] = kColumns[field];
  }
  PlaceAddress(contact, {}, {}, {});
  // Default rules: no --cut, so an overlong value fails the row.
  const CheckedContact checked = CheckContact(contact, CheckRules{});
  if (!checked.employer) {
    // Only the first problem is reported; there is one, as the record is set only when the list is
    // empty.
    error = at + checked.problems.front().reason;
    return std::nullopt;
  }
  // Only characters that became "?" are added; plain forms are not.
  if (unmapped) *unmapped += checked.questionMarks;
  return checked.employer;
}

namespace {

// The record's text fields, in column order after Locked.
constexpr std::string EmployerRecord::*kTextFields[] = {
    &EmployerRecord::Salutation,   &EmployerRecord::FirstName, &EmployerRecord::MiddleInitial,
    &EmployerRecord::LastName,     &EmployerRecord::Title,     &EmployerRecord::Company,
    &EmployerRecord::Address1,     &EmployerRecord::Address2,  &EmployerRecord::State,
    &EmployerRecord::JobFunctions, &EmployerRecord::Phone,     &EmployerRecord::Fax,
    &EmployerRecord::Notes1,       &EmployerRecord::Notes2,    &EmployerRecord::Notes3};

// Printable ASCII is the same in both: a run of it goes in whole.
void AppendAsUtf8(std::string& out, std::string_view cp437) {
  for (size_t at = 0; at < cp437.size();) {
    size_t end = at;
    while (end < cp437.size() && cp437[end] >= 0x20 && cp437[end] < 0x7F) ++end;
    out.append(cp437.data() + at, end - at);
    if (end < cp437.size()) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(cp437[end++])));
    at = end;
  }
}

}  // namespace

std::vector<std::string> EmployerToFields(const EmployerRecord& record) {
  std::vector<std::string> fields(kColumns.size());
  // Locked as "1" or "0", then the text fields from the table.
  fields[0].assign(1, record.IsLocked() ? '1' : '0');
  for (size_t i = 0; i < std::size(kTextFields); ++i) fields[i + 1] = Cp437ToUtf8(record.*kTextFields[i]);
  return fields;
}

void AppendEmployerCsvLine(std::string& text, const EmployerRecord& record) {
  // Locked is first and only "0" or "1", so it needs no delimiter before it and no quoting.
  text += record.IsLocked() ? '1' : '0';
  std::string field;
  for (const auto member : kTextFields) {
    // One scratch field, cleared for each member, serves the whole line.
    field.clear();
    AppendAsUtf8(field, record.*member);
    text += ',';
    AppendCsvCell(text, field);
  }
  // CR LF, as CsvLine ends its lines.
  text += "\r\n";
}

}  // namespace vx::list_tool
