/*
 * Converts between CSV rows and EmployerRecord using the sixteen column names of kColumns.
 * MapHeader runs once per file and turns the header row into a ColumnMap holding each known
 * column's position in the file, or -1 when the file lacks it. RowToEmployer then reads each row
 * through that map: it converts every text field to CP437, checks it against its capacity, and
 * validates Locked, Salutation, State, JobFunctions and the presence of a name, stopping at the
 * first failure with a message prefixed by the row's line. EmployerToFields goes the other way and
 * always yields all sixteen fields in kColumns order.
 */
#include "list_tool/employer_csv.h"

#include <algorithm>

#include "host/cp437.h"

namespace vx::lists {

// The index of a name here is the index used by ColumnMap::position and by kTextColumns::column;
// index 0, Locked, is a flag and has no text column.
const std::array<std::string_view, 16> kColumns = {
    "Locked",   "Salutation", "FirstName",    "MiddleInitial", "LastName", "Title",  "Company", "Address1",
    "Address2", "State",      "JobFunctions", "Phone",         "Fax",      "Notes1", "Notes2",  "Notes3"};

namespace {

struct TextColumn {
  int column;
  std::string EmployerRecord::*field;
  size_t capacity;
};

// Each entry's column must equal that name's index in kColumns, since error messages and
// EmployerToFields index kColumns with it. Capacity counts CP437 characters, so Company takes at
// most 31.
constexpr TextColumn kTextColumns[] = {
    {1, &EmployerRecord::Salutation, 2},    {2, &EmployerRecord::FirstName, 10},
    {3, &EmployerRecord::MiddleInitial, 1}, {4, &EmployerRecord::LastName, 13},
    {5, &EmployerRecord::Title, 31},        {6, &EmployerRecord::Company, 31},
    {7, &EmployerRecord::Address1, 31},     {8, &EmployerRecord::Address2, 31},
    {9, &EmployerRecord::State, 2},         {10, &EmployerRecord::JobFunctions, 12},
    {11, &EmployerRecord::Phone, 12},       {12, &EmployerRecord::Fax, 12},
    {13, &EmployerRecord::Notes1, 46},      {14, &EmployerRecord::Notes2, 46},
    {15, &EmployerRecord::Notes3, 46},
};

}  // namespace

// A header may hold any subset of the columns in any order. For example, "Company,LastName" gives
// position[6] = 0 and position[4] = 1, with every other entry -1. An unknown or repeated name
// rejects the whole header.
std::optional<ColumnMap> MapHeader(const CsvRow& header, std::string& error) {
  ColumnMap map;
  map.position.fill(-1);
  for (size_t i = 0; i < header.fields.size(); ++i) {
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
  size_t questionMarks = 0;
  const std::string at = "line " + std::to_string(row.line) + ": ";
  size_t expected = 0;
  // Every header column was mapped, so the highest position plus one is the header's width, and
  // each row must have exactly that many fields.
  for (int p : columns.position) expected = std::max(expected, static_cast<size_t>(p + 1));
  if (row.fields.size() != expected) {
    error = at + std::to_string(row.fields.size()) + " fields where the header names " + std::to_string(expected);
    return std::nullopt;
  }
  // A column the file lacks reads as empty, so leaving it out is the same as leaving it blank in
  // every row.
  auto field = [&](int column) -> std::string {
    const int p = columns.position[static_cast<size_t>(column)];
    return p < 0 ? std::string() : row.fields[static_cast<size_t>(p)];
  };

  EmployerRecord record;
  // Only "1" locks the record. Both "" and "0" keep the default, and anything else, such as "yes",
  // rejects the row.
  const std::string locked = field(0);
  if (locked == "1")
    record.Locked = 1;
  else if (!locked.empty() && locked != "0") {
    error = at + "Locked must be 0 or 1, not \"" + locked + "\"";
    return std::nullopt;
  }
  for (const TextColumn& c : kTextColumns) {
    std::string bad;
    // The count of "?" replacements accumulates across fields, but it reaches *unmapped only at
    // the end, so rejected rows add nothing.
    const auto text = FieldToCp437(field(c.column), bad, questionMarks);
    if (!text) {
      error = at + std::string(kColumns[static_cast<size_t>(c.column)]) + " holds " + bad;
      return std::nullopt;
    }
    // The length is checked after conversion, where one byte is one character: a two-byte UTF-8
    // "é" counts as 1.
    if (text->size() > c.capacity) {
      error = at + std::string(kColumns[static_cast<size_t>(c.column)]) + " is longer than " +
              std::to_string(c.capacity) + " characters";
      return std::nullopt;
    }
    record.*c.field = *text;
  }
  if (!record.Salutation.empty() &&
      std::find(Salutations.begin(), Salutations.end(), record.Salutation) == Salutations.end()) {
    error = at + "Salutation must be Mr, Ms, Dr, Sr or empty, not \"" + record.Salutation + "\"";
    return std::nullopt;
  }
  if (!record.State.empty()) {
    // A zero from StateNumberOf is treated as an unknown code. Length has already limited State to
    // 2 characters.
    record.StateNumber = static_cast<uint16_t>(StateNumberOf(record.State));
    if (record.StateNumber == 0) {
      error = at + "State \"" + record.State + "\" is not a state code";
      return std::nullopt;
    }
  }
  // Every letter must be a known code; an empty JobFunctions passes.
  for (char code : record.JobFunctions) {
    if (std::find(JobFunctionCodes.begin(), JobFunctionCodes.end(), code) == JobFunctionCodes.end()) {
      error = at + "JobFunctions may hold only the letters ACEFGHILMO, not \"" + record.JobFunctions + "\"";
      return std::nullopt;
    }
  }
  if (!HasName(record)) {
    error = at + "the row has no Company, FirstName or LastName: an employer needs one of them";
    return std::nullopt;
  }
  if (unmapped) *unmapped += questionMarks;
  return record;
}

// StateNumber is not written out because State carries the code. Under a full header,
// RowToEmployer reads these fields back into the same text values.
std::vector<std::string> EmployerToFields(const EmployerRecord& record) {
  std::vector<std::string> fields(kColumns.size());
  fields[0].assign(1, record.IsLocked() ? '1' : '0');
  for (const TextColumn& c : kTextColumns) fields[static_cast<size_t>(c.column)] = Cp437ToUtf8(record.*c.field);
  return fields;
}

}  // namespace vx::lists
