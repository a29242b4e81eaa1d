/*
 * Reads and writes comma-separated text and turns UTF-8 into code page 437 bytes. ParseCsv splits
 * text into rows of fields, each tagged with the line it starts on, and fails with a message
 * naming a line. CsvField and CsvLine quote values so that ParseCsv reads them back. Utf8ToCp437
 * refuses a whole value at its first malformed sequence or unmappable character.
 */
#include "list_tool/csv.h"

#include <cstdio>

#include "platform/cp437.h"

namespace vx::lists {

std::optional<std::vector<CsvRow>> ParseCsv(std::string_view text, std::string& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  int line = 1;
  row.line = 1;
  size_t i = 0;
  bool fieldStarted = false;
  auto endRow = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    rows.push_back(std::move(row));
    row = CsvRow{};
    fieldStarted = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    // A quote opens a quoted field only before any other character of the field; fieldStarted
    // tells that apart from a stray quote inside one.
    if (c == '"' && !fieldStarted) {
      fieldStarted = true;
      const int opened = line;
      ++i;
      while (true) {
        if (i >= text.size()) {
          error = "line " + std::to_string(opened) + ": a quoted field is not closed";
          return std::nullopt;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A line break inside quotes stays in the value but still advances the count, so later
        // rows and messages name the file's real lines.
        if (text[i] == '\n') ++line;
        field.push_back(text[i++]);
      }
      // Only a comma, a line break or the end may follow the closing quote: "ab"c fails here.
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        error = "line " + std::to_string(line) + ": text after a closing quote";
        return std::nullopt;
      }
      continue;
    }
    if (c == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
      fieldStarted = false;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break, as does a lone CR or LF.
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      endRow();
      row.line = ++line;
      continue;
    }
    if (c == '"') {
      error = "line " + std::to_string(line) + ": a quote inside an unquoted field";
      return std::nullopt;
    }
    fieldStarted = true;
    field.push_back(c);
    ++i;
  }
  // Text without a final line break still gives its last row; "a," at the end gives two fields,
  // the second empty.
  if (fieldStarted || !row.fields.empty()) endRow();
  // Blank lines (a lone empty field) carry no row.
  std::vector<CsvRow> kept;
  // A line holding only "" is dropped as well, since its one field is empty.
  for (CsvRow& r : rows)
    if (!(r.fields.size() == 1 && r.fields[0].empty())) kept.push_back(std::move(r));
  return kept;
}

std::string CsvField(std::string_view utf8) {
  // He said "hi" comes out as "He said ""hi""", quotes included.
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& utf8Fields) {
  std::string line;
  for (size_t i = 0; i < utf8Fields.size(); ++i) {
    if (i) line += ',';
    line += CsvField(utf8Fields[i]);
  }
  return line + "\r\n";
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8, std::string& bad) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t ch = 0;
    int extra = 0;
    if (b < 0x80) ch = b;
    else if ((b & 0xE0) == 0xC0) ch = b & 0x1F, extra = 1;
    else if ((b & 0xF0) == 0xE0) ch = b & 0x0F, extra = 2;
    else if ((b & 0xF8) == 0xF0) ch = b & 0x07, extra = 3;
    else {
      bad = "bytes that are not UTF-8";
      return std::nullopt;
    }
    // The last byte of the sequence sits at i + extra and must lie inside the text, so a sequence
    // cut short at the end fails here.
    if (i + static_cast<size_t>(extra) >= utf8.size()) {
      bad = "bytes that are not UTF-8";
      return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        bad = "bytes that are not UTF-8";
        return std::nullopt;
      }
      ch = (ch << 6) | (next & 0x3F);
    }
    i += 1 + static_cast<size_t>(extra);
    const auto byte = UnicodeToCp437(ch);
    if (!byte) {
      char name[32];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
      bad = std::string("the character ") + name + " (no CP437 byte)";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace vx::lists
