// A read cache for one file. Walks read records in key order, which is no order at all in the
// data file; served from memory they cost a copy instead of two system calls each.
//
// Read()/Write(): an image of the file in one large block of memory, loaded 1 MiB at a time on
// first use and kept up to date by the writes, which must all go through Write(). Reads beyond
// the image (a file larger than 64 MiB, or grown past the room reserved) go to the file.
// Invariant: a loaded segment holds exactly what the file holds over its valid length; a write
// updates it, extends it when it continues the valid bytes, or else drops it to be read again.

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/large_buffer.h"
#include "store/dos_file.h"

namespace vx {

class ReadCache {
 public:
  static constexpr int64_t kSegment = 1 << 20;
  static constexpr int64_t kMostImage = int64_t{64} << 20;
  static constexpr int64_t kRoom = int64_t{8} << 20;  // reserved for growth beyond the file

  // Reads exactly `count` bytes at `position` (10070 when the file ends first).
  [[nodiscard]] uint16_t Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count);
  [[nodiscard]] uint16_t Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count);
  // Where the `count` bytes at `position` stand in memory, loading them first; nothing when
  // they lie beyond the image (then Read() goes to the file) or the file ends first (`error`).
  // The pointer is good until the next write through this cache.
  const uint8_t* Peek(FilePrimitives& files, DosFile& file, int64_t position, size_t count, uint16_t& error);

  // Asks the processor to start fetching bytes the caller will read soon (a walk knows which
  // records come next). Only from loaded memory; it never reads the file.
  void Prefetch(int64_t position, size_t count) const {
    if (!image_ || position < 0 || position + static_cast<int64_t>(count) > capacity_) return;
    const size_t segment = static_cast<size_t>(position / kSegment);
    if (valid_[segment] < 0) return;
    for (size_t at = 0; at < count; at += 64) __builtin_prefetch(image_->data() + position + at);
  }

 private:
  bool Reserve(FilePrimitives& files, DosFile& file);
  [[nodiscard]] uint16_t Load(FilePrimitives& files, DosFile& file, size_t segment);

  std::unique_ptr<LargeBuffer> image_;
  int64_t capacity_ = 0;
  std::vector<int64_t> valid_;  // per segment: bytes loaded, -1 when not loaded
  bool reserveTried_ = false;
};

}  // namespace vx
