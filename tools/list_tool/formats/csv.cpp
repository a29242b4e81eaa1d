#include "list_tool/formats/csv.h"

#include <array>
#include <cstdio>
#include <sstream>

#include "employer/csv_cell.h"
#include "host/cp437.h"
#include "host/transliteration.h"

namespace vx::list_tool {
namespace {

constexpr const char* kRowTooLong =
    "a row longer than 1 MB (is a quote left open?): an import takes rows of at most 1 MB";

// The plain form of a Latin letter the code page lacks (Nguyễn as Nguyen), remembered: a file
// repeats the few letters of its language, and each asks the transliterator a microsecond.
std::optional<std::string> RememberedLatinForm(char32_t ch) {
  struct Entry {
    char32_t ch = 0;  // none: only characters past ASCII are asked for
    std::optional<std::string> form;
  };
  thread_local std::array<Entry, 1024> remembered;  // Vietnamese letters, ư and ơ among them, apart
  Entry& entry = remembered[ch % remembered.size()];
  if (entry.ch != ch) entry = {ch, LatinPlainForm(ch)};
  return entry.form;
}

}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter) : in_(*in.rdbuf()), delimiter_(delimiter) {
  // A byte-order mark says UTF-8 (skipped) or UTF-16 (refused at the first row).
  if (in_.sgetc() == 0xEF) {
    in_.sbumpc();
    if (in_.sbumpc() != 0xBB || in_.sbumpc() != 0xBF) notUtf8_ = true;
  } else if (in_.sgetc() == 0xFF || in_.sgetc() == 0xFE) {
    notUtf8_ = true;
  }
  if (delimiter_ == kFindDelimiter) FindDelimiter();
}

void CsvReader::FindDelimiter() {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  // No further than a row may go: a longer one is refused when it is read.
  for (int c; header_.size() <= kLongestRow && (c = in_.sbumpc()) != std::char_traits<char>::eof();) {
    header_.push_back(static_cast<char>(c));
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  delimiter_ = semicolons > commas && semicolons >= tabs ? ';' : tabs > commas && tabs > semicolons ? '\t' : ',';
}

// The next byte, the header's read-ahead first.
int CsvReader::Bump() {
  if (headerAt_ < header_.size()) return static_cast<unsigned char>(header_[headerAt_++]);
  return in_.sbumpc();
}

int CsvReader::Peek() {
  if (headerAt_ < header_.size()) return static_cast<unsigned char>(header_[headerAt_]);
  return in_.sgetc();
}

CsvReader::Result CsvReader::Fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return Result::Error;
}

CsvReader::Result CsvReader::Next(CsvRow& row, std::string& error) {
  constexpr int kEof = std::char_traits<char>::eof();
  if (notUtf8_) {
    error = "the file is not UTF-8 text (it looks like UTF-16): save it as UTF-8";
    return Result::Error;
  }
  while (true) {  // blank lines carry no row
    row.line = line_;
    // The row's strings are written over, not made anew: a file of many rows then costs no
    // allocation per field once the first rows have sized them.
    size_t count = 0;
    const auto nextField = [&]() -> std::string& {
      if (count == row.fields.size()) row.fields.emplace_back();
      std::string& f = row.fields[count++];
      f.clear();
      return f;
    };
    std::string* field = &nextField();
    bool fieldStarted = false, any = false;
    // A row is held whole, so its size is bounded: a file without line ends, or with a quote
    // left open, would otherwise be read into memory entire.
    size_t rowBytes = 0;
    const auto bump = [&] {
      ++rowBytes;
      return Bump();
    };
    while (true) {
      if (rowBytes > kLongestRow) return Fail(error, row.line, kRowTooLong);
      int c = bump();
      if (c == 0) return Fail(error, line_, "a NUL byte: the file is not UTF-8 text (UTF-16?); save it as UTF-8");
      if (c == '"' && !fieldStarted) {
        fieldStarted = any = true;
        const int opened = line_;
        while (true) {
          if (rowBytes > kLongestRow) return Fail(error, row.line, kRowTooLong);
          c = bump();
          if (c == kEof) return Fail(error, opened, "a quoted field is not closed");
          if (c == 0) return Fail(error, line_, "a NUL byte: the file is not UTF-8 text (UTF-16?); save it as UTF-8");
          if (c == '"') {
            if (Peek() == '"') {
              bump();
              field->push_back('"');
              continue;
            }
            break;
          }
          if (c == '\n') ++line_;
          field->push_back(static_cast<char>(c));
        }
        const int next = Peek();
        if (next != kEof && next != delimiter_ && next != '\r' && next != '\n')
          return Fail(error, line_, "text after a closing quote");
        continue;
      }
      if (c == delimiter_) {
        if (count == kMostFields)
          return Fail(error, row.line,
                      "a row of more than " + std::to_string(kMostFields) + " fields: an import takes at most " +
                          std::to_string(kMostFields) + " columns");
        field = &nextField();
        fieldStarted = false;
        any = true;
        continue;
      }
      if (c == '\r' || c == '\n' || c == kEof) {
        if (c == '\r' && Peek() == '\n') bump();
        if (c != kEof) ++line_;
        row.fields.resize(count);
        if (c == kEof && !any && !fieldStarted) return Result::End;
        if (row.fields.size() == 1 && row.fields[0].empty()) {
          if (c == kEof) return Result::End;
          break;  // a blank line
        }
        for (std::string& f : row.fields) UnguardCsvCell(f);
        return Result::Row;
      }
      if (c == '"') return Fail(error, line_, "a quote inside an unquoted field");
      fieldStarted = any = true;
      field->push_back(static_cast<char>(c));
    }
  }
}

std::optional<std::vector<CsvRow>> ParseCsv(std::string_view text, std::string& error) {
  std::istringstream in{std::string(text)};
  CsvReader reader(in);
  std::vector<CsvRow> rows;
  CsvRow row;
  while (true) {
    switch (reader.Next(row, error)) {
      case CsvReader::Result::Row:
        rows.push_back(row);
        break;
      case CsvReader::Result::End:
        return rows;
      case CsvReader::Result::Error:
        return std::nullopt;
    }
  }
}

std::string CsvLine(const std::vector<std::string>& utf8Fields) {
  std::string line;
  for (size_t i = 0; i < utf8Fields.size(); ++i) {
    if (i) line += ',';
    AppendCsvCell(line, utf8Fields[i]);
  }
  return line + "\r\n";
}

std::optional<std::string> FieldToCp437(std::string_view utf8, std::string& bad, size_t& unmapped) {
  if (utf8.find_first_of("\r\n") != std::string_view::npos) {
    bad = "a line break: fields cannot hold line breaks";
    return std::nullopt;
  }
  auto text = Utf8ToCp437(utf8, unmapped, RememberedLatinForm);
  if (!text) bad = "bytes that are not UTF-8";
  return text;
}

}  // namespace vx::list_tool
