// What the list tool's tests share: a scratch directory with a Dos on it, and a list's
// employers as an export writes them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/posix_dos.h"
#include "list_tool/formats/csv.h"
#include "support/temp_dir.h"

namespace vx::list_tool {

struct ListToolTest : ::testing::Test {
  test::TempDir dir;
  PosixDos dos{dir.path()};

  // `block` exported as CSV (to export.csv in the directory) through `through`, the fixture's
  // own Dos unless given: the file's text, or nothing when the export fails, which the caller
  // may expect; what the export said goes to `said`.
  std::optional<std::string> TryExport(const std::string& block, Dos* through = nullptr, std::string* said = nullptr);
  // The same for an export that must succeed: a failure fails the test and gives "".
  std::string ExportedText(const std::string& block, Dos* through = nullptr);
  // The export's rows, the header row first; none (and a failed test) when it fails.
  std::vector<CsvRow> ExportedRows(const std::string& block, Dos* through = nullptr);
  // The export's lines, the header among them, sorted (the order among equal company keys
  // follows the record numbers); none when the export fails.
  std::vector<std::string> SortedExportLines(const std::string& block, Dos* through = nullptr);

  // How many times `what` stands in `text`.
  static size_t Count(const std::string& text, const std::string& what);
};

}  // namespace vx::list_tool
