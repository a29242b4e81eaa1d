// A list file read a piece at a time through the Dos: a slot or a page for a walk that jumps
// about, a longer stretch for one that goes front to back. Memory stays that of one stretch
// whatever the file's size (a file may be far larger than its header says, or sparse).
// Nothing is trusted: a piece the file does not hold whole is refused, never read short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/dos.h"

namespace vx::list_tool {

class ListFileReader {
 public:
  ListFileReader(Dos& dos, const std::string& name);
  ~ListFileReader();
  ListFileReader(const ListFileReader&) = delete;
  ListFileReader& operator=(const ListFileReader&) = delete;

  bool IsOpen() const { return handle_ >= 0; }
  uint16_t OpenError() const { return openError_; }
  int64_t Size() const { return size_; }

  // The `count` bytes at `offset`, good until the next call; nullptr when the file does not
  // hold them all or they cannot be read. With `ahead`, up to that many bytes are read at
  // once, so that the next pieces of a walk front to back come from memory.
  const uint8_t* Read(int64_t offset, size_t count, size_t ahead = 0);

 private:
  Dos& dos_;
  DosHandle handle_ = -1;
  uint16_t openError_ = 0;
  int64_t size_ = 0;
  std::vector<uint8_t> window_;
  int64_t windowStart_ = -1;
};

// How far a walk front to back reads at once.
constexpr size_t kReadAhead = 64 * 1024;

}  // namespace vx::list_tool
