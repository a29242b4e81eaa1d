// A large block of memory for a file's image. It is reserved at once but the host hands out
// pages only as they are first touched, in huge pages where it can: a 35 MB list then costs a
// few dozen page faults instead of thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vx {

class LargeBuffer {
 public:
  // Nothing when the memory cannot be had.
  static std::unique_ptr<LargeBuffer> Reserve(size_t size);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  LargeBuffer(uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t* data_;
  size_t size_;
};

}  // namespace vx
