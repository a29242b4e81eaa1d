// The engine's file primitives: the one place where the engine reaches the file services.
// Each returns 0 or an engine error number, DOS errors mapped as follows:
//   create: 3 → 9900, 4 → 9901; open: 2/3 → 9903, 4 → 9901, 12 → 9908; erase: 2/3 → 9903;
//   close, seek, size, read, write, flush: 6 → 9904; drive not ready (21) → 10110 anywhere;
//   anything else → 10140.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace vx {

struct DosFile {
  DosHandle handle = -1;
  std::string path;
  bool IsOpen() const { return handle >= 0; }
};

class FilePrimitives {
 public:
  explicit FilePrimitives(Dos& dos) : dos_(dos) {}

  void SetCommitAvailable(bool available) { commitAvailable_ = available; }
  Dos& dos() { return dos_; }

  uint16_t FileCreate(DosFile& file);
  uint16_t FileOpen(DosFile& file, bool readOnly);
  uint16_t FileClose(DosFile& file);
  uint16_t FileErase(const std::string& path);
  uint16_t FileSeek(DosFile& file, int64_t position);
  uint16_t FileSizeOf(DosFile& file, int64_t& size);
  uint16_t FileRead(DosFile& file, void* buffer, size_t count, size_t& got);
  uint16_t FileReadExact(DosFile& file, void* buffer, size_t count);  // short: 10070
  uint16_t FileWrite(DosFile& file, const void* buffer, size_t count);  // short: 10075; 0 cuts
  uint16_t FileZeroFill(DosFile& file, int64_t position, int64_t count);
  uint16_t FileFlush(DosFile& file);
  uint16_t FileRename(const std::string& from, const std::string& to);
  // Makes a file's creation, renaming or deletion durable (flushes its directory).
  uint16_t DirectoryFlush(const std::string& path);

  // Seek, then read or write exactly: how slots and pages move.
  uint16_t ReadAt(DosFile& file, int64_t position, void* buffer, size_t count);
  uint16_t WriteAt(DosFile& file, int64_t position, const void* buffer, size_t count);

 private:
  Dos& dos_;
  bool commitAvailable_ = true;
};

}  // namespace vx
