#include "employer/csv_cell.h"

namespace vx {
namespace {

// What a spreadsheet would take as the start of a formula, and the guard itself.
bool NeedsGuard(char first) {
  switch (first) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\'':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CsvCell(std::string_view value) {
  std::string cell;
  AppendCsvCell(cell, value);
  return cell;
}

void AppendCsvCell(std::string& cell, std::string_view value) {
  const bool guarded = !value.empty() && NeedsGuard(value.front());
  const bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) cell += '"';
  if (guarded) cell += '\'';
  for (char c : value) {
    if (c == '"') cell += '"';
    cell += c;
  }
  if (quoted) cell += '"';
}

void UnguardCsvCell(std::string& cell) {
  if (cell.size() >= 2 && cell[0] == '\'' && NeedsGuard(cell[1])) cell.erase(0, 1);
}

}  // namespace vx
