#include "store/read_cache.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"

namespace vx {

bool ReadCache::Reserve(FilePrimitives& files, DosFile& file) {
  if (reserveTried_) return image_ != nullptr;
  reserveTried_ = true;
  int64_t size = 0;
  if (files.FileSizeOf(file, size) != 0 || size > kMostImage) return false;
  // Whole huge pages: the memory comes in 2 MiB steps where the host allows it.
  constexpr int64_t kHugePage = int64_t{2} << 20;
  capacity_ = (size + kRoom + kHugePage - 1) / kHugePage * kHugePage;
  image_ = LargeBuffer::Reserve(static_cast<size_t>(capacity_));
  if (!image_) return false;
  valid_.assign(static_cast<size_t>(capacity_ / kSegment), -1);
  return true;
}

uint16_t ReadCache::Load(FilePrimitives& files, DosFile& file, size_t segment) {
  size_t got = 0;
  if (const uint16_t e = files.FileSeek(file, static_cast<int64_t>(segment) * kSegment)) return e;
  if (const uint16_t e = files.FileRead(file, image_->data() + static_cast<int64_t>(segment) * kSegment,
                                        static_cast<size_t>(kSegment), got))
    return e;
  valid_[segment] = static_cast<int64_t>(got);
  return 0;
}

const uint8_t* ReadCache::Peek(FilePrimitives& files, DosFile& file, int64_t position, size_t count, uint16_t& error) {
  error = 0;
  const int64_t end = position + static_cast<int64_t>(count);
  if (position < 0 || !Reserve(files, file) || end > capacity_) return nullptr;
  for (int64_t at = position; at < end;) {
    const size_t segment = static_cast<size_t>(at / kSegment);
    if (valid_[segment] < 0 && (error = Load(files, file, segment)) != 0) return nullptr;
    const int64_t start = static_cast<int64_t>(segment) * kSegment;
    const int64_t until = std::min(end, start + kSegment);
    // The file may have grown past a short segment by a write elsewhere: look again.
    if (until > start + valid_[segment] && valid_[segment] < kSegment && (error = Load(files, file, segment)) != 0)
      return nullptr;
    if (until > start + valid_[segment]) {
      error = engine_error::kReadPastEnd;
      return nullptr;
    }
    at = until;
  }
  return image_->data() + position;
}

uint16_t ReadCache::Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count) {
  uint16_t error = 0;
  const uint8_t* bytes = Peek(files, file, position, count, error);
  if (error != 0) return error;
  if (!bytes) return files.ReadAt(file, position, buffer, count);
  std::memcpy(buffer, bytes, count);
  return 0;
}

uint16_t ReadCache::Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count) {
  const uint16_t error = files.WriteAt(file, position, buffer, count);
  if (!image_ || position < 0) return error;
  if (count == 0) {
    // A write of nothing cuts the file at `position`: nothing loaded may stand beyond it.
    for (size_t segment = 0; segment < valid_.size(); ++segment) {
      const int64_t start = static_cast<int64_t>(segment) * kSegment;
      int64_t& valid = valid_[segment];
      if (valid < 0 || start + valid <= position) continue;
      valid = error != 0 ? -1 : std::max<int64_t>(position - start, 0);
    }
    return error;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  const int64_t end = std::min(position + static_cast<int64_t>(count), capacity_);
  for (int64_t at = position; at < end;) {
    const size_t segment = static_cast<size_t>(at / kSegment);
    const int64_t start = static_cast<int64_t>(segment) * kSegment;
    const int64_t until = std::min(end, start + kSegment);
    int64_t& valid = valid_[segment];
    if (valid >= 0) {
      // A failed write leaves the file uncertain; one that starts past the valid bytes
      // leaves a gap the image cannot know.
      if (error != 0 || at - start > valid) {
        valid = -1;
      } else {
        std::memcpy(image_->data() + at, in + (at - position), static_cast<size_t>(until - at));
        valid = std::max(valid, until - start);
      }
    }
    at = until;
  }
  return error;
}

}  // namespace vx
