// Checked rows on their way from a CSV file to a list: kept in a temporary file that is gone
// with the spool, so that the CSV file is read once (it may be a pipe) and every row is checked
// before the list is touched, with the memory of one row whatever the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "employer/employer.h"

namespace vx::list_tool {

class RowSpool {
 public:
  RowSpool();
  ~RowSpool();
  RowSpool(const RowSpool&) = delete;
  RowSpool& operator=(const RowSpool&) = delete;

  // Empty while all is well, else what failed (making, writing or reading the file).
  const std::string& Error() const { return error_; }
  size_t Count() const { return count_; }

  bool Add(int line, const EmployerBytes& record);
  // Back to the first row, for reading.
  bool Rewind();
  // The next row; false at the end or on failure (Error() then says which).
  bool Next(int& line, EmployerBytes& record);

 private:
  bool Fail(const std::string& what);
  static constexpr size_t kBufferSize = size_t{1} << 20;
  std::unique_ptr<char[]> buffer_;  // the file's buffer, freed after the destructor closes the file
  std::FILE* file_ = nullptr;
  size_t count_ = 0;
  std::string error_;
};

}  // namespace vx::list_tool
