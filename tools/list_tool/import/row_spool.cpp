#include "list_tool/import/row_spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "store/bytes.h"

namespace vx::list_tool {
namespace {

constexpr size_t kRowSize = 4 + kEmployerRecordSize;  // the line, then the record

// TMPDIR, else /tmp: where a temporary file of the user's belongs.
std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

}  // namespace

RowSpool::RowSpool() {
  std::string path = TemporaryDirectory() + "/vocatix-lists-import-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    Fail(std::strerror(errno));
    return;
  }
  ::unlink(path.c_str());  // nameless: nothing is left behind, whatever ends the import
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    Fail(std::strerror(errno));
    ::close(fd);
    return;
  }
  // Rows go through in large pieces: a system call per few rows would cost more than the rows.
  buffer_ = std::make_unique<char[]>(kBufferSize);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
}

RowSpool::~RowSpool() {
  if (file_) std::fclose(file_);
}

bool RowSpool::Fail(const std::string& what) {
  if (error_.empty()) error_ = "a temporary file for the checked rows (in " + TemporaryDirectory() + "): " + what;
  return false;
}

bool RowSpool::Add(int line, const EmployerBytes& record) {
  if (!file_ || !error_.empty()) return false;
  uint8_t row[kRowSize];
  PutI32(row, line);
  std::memcpy(row + 4, record.data(), record.size());
  if (std::fwrite(row, 1, kRowSize, file_) != kRowSize) return Fail(std::strerror(errno));
  ++count_;
  return true;
}

bool RowSpool::Rewind() {
  if (!file_ || !error_.empty()) return false;
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return Fail(std::strerror(errno));
  return true;
}

bool RowSpool::Next(int& line, EmployerBytes& record) {
  if (!file_ || !error_.empty()) return false;
  uint8_t row[kRowSize];
  const size_t got = std::fread(row, 1, kRowSize, file_);
  if (got == 0 && std::feof(file_)) return false;
  if (got != kRowSize) return Fail(std::ferror(file_) ? std::strerror(errno) : "it ended early");
  line = GetI32(row);
  std::memcpy(record.data(), row + 4, record.size());
  return true;
}

}  // namespace vx::list_tool
