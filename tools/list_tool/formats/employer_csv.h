// Employers as CSV rows: the sixteen columns, what each may hold, and the conversion both ways.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "employer/employer.h"
#include "list_tool/formats/csv.h"

namespace vx::list_tool {

extern const std::array<std::string_view, 16> kColumns;  // in export order

// Which column of the header holds which field; an error for unknown or repeated names.
struct ColumnMap {
  std::array<int, 16> position{};  // -1: column missing (empty)
};
std::optional<ColumnMap> MapHeader(const CsvRow& header, std::string& error);

// One row to a record (StateNumber set from State); an error names the line and the field, or
// says that the row names no one (see HasName). Characters with no CP437 form become "?" and
// are added to `unmapped` when given.
std::optional<EmployerRecord> RowToEmployer(const CsvRow& row, const ColumnMap& columns, std::string& error,
                                            size_t* unmapped = nullptr);
// A record to the sixteen fields, in column order, as UTF-8.
std::vector<std::string> EmployerToFields(const EmployerRecord& record);
// The same as a CSV line (CsvLine of those fields) added to `text`: an export of many
// employers builds no field of its own for each.
void AppendEmployerCsvLine(std::string& text, const EmployerRecord& record);

}  // namespace vx::list_tool
