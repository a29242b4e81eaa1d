/*
 * Reads the headless Screen back as text for tests. ScreenText converts each of the kRows rows
 * from CP437 to UTF-8 and trims them with Lines. ExpectScreen trims the expected text the same
 * way, compares line by line and reports a row-numbered diff through gtest. AttrRun and FindOnRow
 * check one row directly, with 1-based columns.
 */
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host/cp437.h"

namespace vx::test {

bool AttrRun(const Screen& screen, int col, int row, int length, uint8_t attr) {
  for (int c = col; c < col + length; ++c)
    if (screen.At(c, row).attr != attr) return false;
  return true;
}

int FindOnRow(const Screen& screen, int row, const std::string& text) {
  const size_t at = screen.RowText(row).find(text);
  // find gives a 0-based offset, so adding 1 makes it a column and leaves 0 free for "not found":
  // text at offset 4 is column 5.
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// Lines without their trailing blanks, and without the blank lines at the end.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using <= makes text that ends in a newline yield a final empty line, which the loop below
  // pops; empty input gives one empty line and then none.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += Cp437ToUtf8(screen.RowText(row)) + "\n";
  std::string out;
  for (const std::string& line : Lines(text)) out += line + "\n";
  return out;
}

void ExpectScreen(const Screen& screen, std::string_view expected, std::source_location where) {
  // Dropping one leading newline lets a raw string start on a line of its own; Lines already drops
  // trailing blank lines.
  if (!expected.empty() && expected.front() == '\n') expected.remove_prefix(1);
  const std::vector<std::string> want = Lines(expected), shown = Lines(ScreenText(screen));
  if (want == shown) return;
  std::ostringstream report;
  report << "the screen differs (- expected, + shown):\n";
  for (size_t i = 0; i < std::max(want.size(), shown.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "", s = i < shown.size() ? shown[i] : "";
    // Numbers below 10 get an extra space so the bars line up: i = 0 gives "  1 |" and i = 9 gives
    // " 10 |".
    const std::string row = (i < 9 ? "  " : " ") + std::to_string(i + 1) + " |";
    if (w == s) {
      report << "  " << row << s << "\n";
    } else {
      report << "- " << row << w << "\n";
      report << "+ " << row << s << "\n";
    }
  }
  // The failure is reported at the caller's source_location, so it points at the test line, not
  // this helper.
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << report.str();
}

void ExpectScreen(Console& console, std::string_view expected, std::source_location where) {
  ExpectScreen(console.screen(), expected, where);
}

}  // namespace vx::test
