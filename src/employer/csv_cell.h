// One cell of the CSV files the program writes: the list's export and mailings.csv. A cell
// that holds a comma, a quote or a line end is quoted, quotes doubled inside (RFC 4180).
// A spreadsheet takes a cell that begins with =, +, -, @, a tab or a CR as a formula, so that
// a company named "=HYPERLINK(...)" would run when the file is opened: such a cell is written
// with a leading ', which spreadsheets read as "text follows". A value that itself begins
// with ' gets one more, so that reading takes exactly one off and gives the value back.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The cell for a UTF-8 value, guarded and quoted as needed; appended to a line being built.
std::string CsvCell(std::string_view value);
void AppendCsvCell(std::string& line, std::string_view value);

// A cell's text, its quotes already undone, back to the value CsvCell was given: a leading '
// comes off when a guarded character or another ' follows it. A ' before anything else (a
// name such as 's-Hertogenbosch in another program's file) is the value's own.
void UnguardCsvCell(std::string& cell);

}  // namespace vx
