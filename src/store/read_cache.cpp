/*
 * Reads a file through a mapped window of it and writes through the file, keeping the file size it
 * knows in step with its own writes. Peek serves bytes from the window when the known size covers
 * them, asking the size again or remapping a larger window when it does not; Read copies from
 * there or falls back to a read from the file. WriteLater gathers contiguous bytes in memory, and
 * any Peek that overlaps them, any Write, or WriteWaiting sends them first. Each write drops the
 * windows that earlier remaps retired.
 */
#include "store/read_cache.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"

namespace vx {

bool ReadCache::Remap(FilePrimitives& files, DosFile& file) {
  // Whole huge pages of window, with room for the file to grow before the next remap.
  constexpr int64_t kStep = int64_t{2} << 20;
  // Rounded up to whole 2 MiB steps: a 1-byte file with 64 MiB of room gets a 66 MiB window.
  const int64_t length = (size_ + room_ + kStep - 1) / kStep * kStep;
  auto view = files.FileMap(file, static_cast<size_t>(length));
  if (!view) return false;
  // The old window is kept, not unmapped, so pointers that Peek handed out stay valid until the
  // next write.
  if (view_) retired_.push_back(std::move(view_));
  view_ = std::move(view);
  return true;
}

bool ReadCache::Open(FilePrimitives& files, DosFile& file) {
  // Mapping is tried once; later calls only report whether it worked.
  if (tried_) return view_ != nullptr;
  tried_ = true;
  if (files.FileSizeOf(file, size_) != 0) return false;
  return Remap(files, file);
}

const uint8_t* ReadCache::Peek(FilePrimitives& files, DosFile& file, int64_t position, size_t count, uint16_t& error) {
  error = 0;
  const int64_t end = position + static_cast<int64_t>(count);
  // Waiting bytes that overlap the range are written first, so the window and the file show them.
  if (!waiting_.empty() && end > waitingAt_ && position < waitingAt_ + static_cast<int64_t>(waiting_.size())) {
    error = WriteWaiting(files, file);
    if (error != 0) return nullptr;
  }
  if (position < 0 || !Open(files, file)) return nullptr;
  if (end > size_) {
    // The file may have grown through another handle: ask again.
    int64_t size = 0;
    if (files.FileSizeOf(file, size) != 0) return nullptr;
    size_ = size;
    if (end > size_) {
      error = engine_error::kReadPastEnd;
      return nullptr;
    }
  }
  if (end > static_cast<int64_t>(view_->size()) && !Remap(files, file)) return nullptr;
  return view_->data() + position;
}

uint16_t ReadCache::Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count) {
  uint16_t error = 0;
  const uint8_t* bytes = Peek(files, file, position, count, error);
  if (error != 0) return error;
  // No pointer and no error means the window cannot serve the range, so the file is read instead.
  if (!bytes) return files.ReadAt(file, position, buffer, count);
  std::memcpy(buffer, bytes, count);
  return 0;
}

uint16_t ReadCache::WriteLater(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer,
                               size_t count) {
  constexpr size_t kMostWaiting = size_t{1} << 20;
  const bool continues = !waiting_.empty() && position == waitingAt_ + static_cast<int64_t>(waiting_.size());
  // A gap in position, or more than 1 MiB waiting, writes what waits and starts a new run here.
  if (!continues || waiting_.size() + count > kMostWaiting) {
    if (const uint16_t e = WriteWaiting(files, file)) return e;
    waitingAt_ = position;
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  waiting_.insert(waiting_.end(), bytes, bytes + count);
  return 0;
}

uint16_t ReadCache::WriteWaiting(FilePrimitives& files, DosFile& file) {
  if (waiting_.empty()) return 0;
  uint16_t error = guard_ ? guard_() : 0;
  if (error == 0) error = WriteNow(files, file, waitingAt_, waiting_.data(), waiting_.size());
  waiting_.clear();  // its memory kept for the next records
  return error;
}

uint16_t ReadCache::Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count) {
  // What waits was written first: it goes first.
  if (const uint16_t e = WriteWaiting(files, file)) return e;
  return WriteNow(files, file, position, buffer, count);
}

uint16_t ReadCache::WriteNow(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count) {
  const uint16_t error = files.WriteAt(file, position, buffer, count);
  retired_.clear();
  // A write at a negative position leaves the known size as it was.
  if (position < 0) return error;
  if (count == 0) {
    // A write of nothing cuts the file there; when it fails, the cut may have happened.
    size_ = error == 0 ? position : std::min(size_, position);
  } else if (error == 0) {
    size_ = std::max(size_, position + static_cast<int64_t>(count));
  }
  return error;
}

}  // namespace vx
