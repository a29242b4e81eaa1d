// CSV as RFC 4180 has it: comma-separated fields (or semicolon- or tab-separated ones, as
// spreadsheets in many countries write them), quoted with double quotes when they hold a
// comma, a quote or a line end, quotes doubled inside; CR LF or LF line ends. Cells that a
// spreadsheet would take for formulas are guarded as employer/csv_cell.h says, both ways.
// Text is UTF-8 outside and CP437 inside.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::list_tool {

struct CsvRow {
  int line = 0;  // where the row starts in the file (1-based)
  std::vector<std::string> fields;
};

// Reads rows one at a time, so that a file of any size costs one row of memory; a row of more
// than kMostFields fields or kLongestRow bytes is refused, whatever the file. Blank lines
// carry no row; a byte-order mark of UTF-8 is skipped, one of UTF-16 (or a NUL byte) is
// refused, as the file is not UTF-8. The delimiter is given, or (kFindDelimiter) the one of
// comma, semicolon and tab that the header row holds most of, comma on a tie.
class CsvReader {
 public:
  static constexpr char kFindDelimiter = 0;
  static constexpr size_t kMostFields = 1000;
  static constexpr size_t kLongestRow = size_t{1} << 20;
  explicit CsvReader(std::istream& in, char delimiter = ',');
  char Delimiter() const { return delimiter_; }
  enum class Result { Row, End, Error };
  Result Next(CsvRow& row, std::string& error);

 private:
  Result Fail(std::string& error, int line, const std::string& what);
  void FindDelimiter();
  int Bump();
  int Peek();
  std::streambuf& in_;
  char delimiter_;
  std::string header_;  // the header row's bytes, read ahead to find the delimiter
  size_t headerAt_ = 0;
  int line_ = 1;
  bool notUtf8_ = false;
};

// Splits a whole text into rows; nothing on error, with the message in `error`.
std::optional<std::vector<CsvRow>> ParseCsv(std::string_view text, std::string& error);

std::string CsvLine(const std::vector<std::string>& utf8Fields);  // ends in CR LF

// A field's UTF-8 as CP437, through the program's one conversion (plain forms, and for a Latin
// letter the table lacks the letter without its marks; "?" counted in `unmapped`); nothing when
// it is not UTF-8 or holds a line break (`bad` says which).
std::optional<std::string> FieldToCp437(std::string_view utf8, std::string& bad, size_t& unmapped);

}  // namespace vx::list_tool
