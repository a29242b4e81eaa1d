#include "employer/csv_cell.h"

#include <algorithm>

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
  // One look at each character (a letters run writes a cell for every field of every letter).
  const bool quoted =
      std::any_of(value.begin(), value.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (quoted) cell += '"';
  if (guarded) cell += '\'';
  if (!quoted) {
    cell.append(value);  // no quote in it to double
  } else {
    for (char c : value) {
      if (c == '"') cell += '"';
      cell += c;
    }
  }
  if (quoted) cell += '"';
}

void UnguardCsvCell(std::string& cell) {
  if (cell.size() >= 2 && cell[0] == '\'' && NeedsGuard(cell[1])) cell.erase(0, 1);
}

}  // namespace vx
