/*
 * Gives import a streambuf over a file descriptor, filled 64 KiB at a time by underflow, with open
 * and read failures kept as text for the caller to report.
 */
#include "list_tool/import/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx::list_tool {

InputFile::InputFile(const std::string& path) : ownsFile_(path != "-") {
  fd_ = ownsFile_ ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
  if (fd_ < 0) {
    openError_ = std::strerror(errno);
    return;
  }
  struct stat st {};
  // Opening a directory read-only can succeed, so fstat catches it here; if fstat itself fails,
  // the failure is left for the reads to show.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    openError_ = "it is a directory, not a CSV file";
    if (ownsFile_) ::close(fd_);
    fd_ = -1;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0 && ownsFile_) ::close(fd_);
}

InputFile::int_type InputFile::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0 || !readError_.empty()) return traits_type::eof();
  ssize_t got;
  // A read interrupted by a signal is retried.
  while ((got = ::read(fd_, buffer_.data(), buffer_.size())) < 0 && errno == EINTR) {
  }
  if (got < 0) readError_ = std::strerror(errno);
  if (got <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace vx::list_tool
