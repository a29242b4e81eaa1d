/*
 * Helpers that the list tool tests share for reading a list back. TryExport runs Export into
 * export.csv in the scratch directory and returns its text, or nothing. The other helpers build on
 * it: failing the test, parsing the rows, or sorting the lines.
 */
#include "list_tool_fixture.h"

#include <algorithm>
#include <sstream>

#include "list_tool/commands.h"

namespace vx::list_tool {

std::optional<std::string> ListToolTest::TryExport(const std::string& block, Dos* through, std::string* said) {
  std::ostringstream out, err;
  // A null `through` means the fixture's own dos.
  const int code = Export(through ? *through : dos, block, dir.File("export.csv"), out, err);
  if (said) *said = out.str() + err.str();
  // A failed export returns nothing without reading export.csv, which may still hold an earlier
  // call's output.
  if (code != 0) return std::nullopt;
  return dir.Read("export.csv");
}

std::string ListToolTest::ExportedText(const std::string& block, Dos* through) {
  std::string said;
  const auto text = TryExport(block, through, &said);
  EXPECT_TRUE(text) << said;
  return text.value_or("");
}

std::vector<CsvRow> ListToolTest::ExportedRows(const std::string& block, Dos* through) {
  const std::string text = ExportedText(block, through);
  std::string error;
  const auto rows = ParseCsv(text, error);
  EXPECT_TRUE(rows) << error;
  return rows.value_or(std::vector<CsvRow>{});
}

std::vector<std::string> ListToolTest::SortedExportLines(const std::string& block, Dos* through) {
  // No `said` is asked for, so a failed export here does not fail the test; it gives an empty
  // vector.
  const auto text = TryExport(block, through);
  if (!text) return {};
  std::istringstream csv(*text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

size_t ListToolTest::Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Each search resumes one past the last hit, so overlapping hits count: "aa" in "aaa" is found
  // at 0 and 1, giving 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace vx::list_tool
