// A CSV file as import reads it: once, front to back, so that a pipe, a FIFO or standard input
// ("-") does as well as a file on the disk. A directory is refused when opened; a read that fails
// ends the text and is reported afterwards, never thrown.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace vx::list_tool {

class InputFile : public std::streambuf {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Empty when the file is open, else why it is not ("is a directory", the host's reason).
  const std::string& OpenError() const { return openError_; }
  // Empty, or why the text ended before the file did.
  const std::string& ReadError() const { return readError_; }

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  bool ownsFile_ = true;  // "-" is standard input, which stays open
  std::array<char, 64 * 1024> buffer_{};
  std::string openError_, readError_;
};

}  // namespace vx::list_tool
