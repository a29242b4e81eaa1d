// The bytes of one file held in memory (memory_dos.h): a stretch of address space set aside
// once, of which only the pages written take memory. It never moves, so that a window on the
// file (Dos::MapFile) stays good as the file grows. Stretches are kept for the next file when
// one goes: a harness that makes a few files per input makes no system call for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>

namespace vx {

class MemoryFile {
 public:
  static constexpr size_t kLargest = size_t{1} << 30;  // a file's room: a write past it is a full disk

  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }
  time_t changed() const { return changed_; }

  // Up to `count` bytes from `position`: how many there were.
  size_t Read(size_t position, void* buffer, size_t count) const;
  // `count` bytes at `position`, the file made longer (zeros in any gap) as they need; false,
  // and nothing written, when they would reach past kLargest.
  bool Write(size_t position, const void* buffer, size_t count);
  // The file made `size` bytes long, cut or lengthened with zeros; false past kLargest.
  bool Resize(size_t size);

  // The whole-file locks on it, by the program (the MemoryDos) that holds each.
  struct Lock {
    bool exclusive = false;
    int holders = 0;  // the handles of that program that took it
  };
  std::map<const void*, Lock> locks;

 private:
  uint8_t* bytes_;
  size_t size_ = 0;
  time_t changed_;
};

}  // namespace vx
