// How the engine reads one file of a list. Walks read records in key order, which is no order
// at all in the data file; through the host's mapping of the file each costs a memory access
// instead of two system calls, and none of the program's own memory: the pages are the host's
// file cache, whatever the size of the list.
//
// Every write to the file goes through Write(), which keeps the size the cache knows up to date:
// bytes are read through the window only below that size (the host ends a program that touches
// a mapped page past the file's end). A read beyond it asks the file's size again; what the
// window cannot serve (no mapping on this host, a failed remap) is read from the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/dos.h"
#include "store/dos_file.h"

namespace vx {

class ReadCache {
 public:
  static constexpr int64_t kRoom = int64_t{64} << 20;  // window past the file's end, for growth

  explicit ReadCache(int64_t room = kRoom) : room_(room) {}

  // Reads exactly `count` bytes at `position` (kReadPastEnd when the file ends first).
  [[nodiscard]] uint16_t Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count);
  [[nodiscard]] uint16_t Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer,
                               size_t count);
  // A write that may wait: bytes that continue the ones waiting are kept in memory and reach
  // the file in one write, before any other read or write through this cache touches the file
  // and at the latest by WriteWaiting(). A transaction appends its records this way: one
  // system call for many records instead of one each.
  [[nodiscard]] uint16_t WriteLater(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer,
                                    size_t count);
  // Writes what waits; before the file is flushed, sized or closed. When the write fails the
  // bytes are dropped (what they belonged to is undone).
  [[nodiscard]] uint16_t WriteWaiting(FilePrimitives& files, DosFile& file);
  bool HasWaiting() const { return !waiting_.empty(); }
  // Forgets what waits without writing it: what it belonged to is being undone.
  void DropWaiting() { waiting_.clear(); }
  // Runs before waiting bytes go to the file, whatever makes them go; its error stops the
  // write (the bytes are dropped). A journaled block makes its journal safe there first.
  void BeforeWaitingWrite(std::function<uint16_t()> guard) { guard_ = std::move(guard); }
  // Where the `count` bytes at `position` stand in memory; nothing when the window cannot show
  // them (then Read() goes to the file) or the file ends first (`error`). The pointer is good
  // until the next write through this cache.
  const uint8_t* Peek(FilePrimitives& files, DosFile& file, int64_t position, size_t count, uint16_t& error);

  // Asks the processor to start fetching bytes the caller will read soon (a walk knows which
  // records come next). Only within the known size; it never reads the file.
  void Prefetch(int64_t position, size_t count) const {
    if (!view_ || position < 0 || position + static_cast<int64_t>(count) > size_) return;
    for (size_t at = 0; at < count; at += 64) __builtin_prefetch(view_->data() + position + at);
  }

 private:
  bool Open(FilePrimitives& files, DosFile& file);
  bool Remap(FilePrimitives& files, DosFile& file);
  // The write itself, keeping the known size up to date.
  uint16_t WriteNow(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count);

  int64_t room_;
  std::unique_ptr<FileView> view_;
  std::vector<std::unique_ptr<FileView>> retired_;  // earlier windows a Peek may still point into
  int64_t size_ = 0;                                // the file holds at least this many bytes
  bool tried_ = false;
  std::vector<uint8_t> waiting_;  // bytes for the file at waitingAt_, not written yet
  int64_t waitingAt_ = 0;
  std::function<uint16_t()> guard_;
};

}  // namespace vx
