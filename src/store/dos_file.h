// The engine's file primitives: the one place where the engine reaches the file services.
// Each returns 0 or an engine error number, DOS errors mapped as follows:
//   create: 3 → kCreatePathNotFound, 4 → kTooManyOpenFiles; open: 2/3 → kFileNotFound, 4 → kTooManyOpenFiles, 12 →
//   kInvalidAccess; erase: 2/3 → kFileNotFound; close, seek, size, read, write, flush: 6 → kInvalidHandle; drive not
//   ready (21) → kDriveNotReady anywhere; anything else → kDosError. A failed flush is kFlushFailed, its host error
//   kept as the last refusal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/dos.h"

namespace vx {

struct DosFile {
  enum class Lock { None, Shared, Exclusive };
  DosHandle handle = -1;
  std::string path;
  Lock lock = Lock::None;  // taken again when a flush has to reopen the file
  bool IsOpen() const { return handle >= 0; }
};

class FilePrimitives {
 public:
  explicit FilePrimitives(Dos& dos) : dos_(dos) {}

  void SetCommitAvailable(bool available) { commitAvailable_ = available; }
  Dos& dos() { return dos_; }

  // The last create or open the host refused for a reason the engine can only call kDosError
  // (a permission, say), or the last flush it failed: the file and the host's own error, for
  // a message that names them.
  struct Refusal {
    std::string path;
    uint16_t dosError = 0;
  };
  const Refusal& LastRefusal() const { return refusal_; }
  void ForgetRefusal() { refusal_ = {}; }
  void Recall(const Refusal& refusal) { refusal_ = refusal; }

  [[nodiscard]] uint16_t FileCreate(DosFile& file);
  [[nodiscard]] uint16_t FileOpen(DosFile& file, bool readOnly);
  // Creates a file that must not exist yet; `existed` tells when that was why it failed.
  [[nodiscard]] uint16_t FileCreateNew(DosFile& file, bool& existed);
  [[nodiscard]] uint16_t FileClose(DosFile& file);
  [[nodiscard]] uint16_t FileErase(const std::string& path);
  [[nodiscard]] uint16_t FileSeek(DosFile& file, int64_t position);
  [[nodiscard]] uint16_t FileSizeOf(DosFile& file, int64_t& size);
  [[nodiscard]] uint16_t FileRead(DosFile& file, void* buffer, size_t count, size_t& got);
  [[nodiscard]] uint16_t FileReadExact(DosFile& file, void* buffer, size_t count);    // short: kReadPastEnd
  [[nodiscard]] uint16_t FileWrite(DosFile& file, const void* buffer, size_t count);  // short: kDiskFull; 0 cuts
  [[nodiscard]] uint16_t FileZeroFill(DosFile& file, int64_t position, int64_t count);
  [[nodiscard]] uint16_t FileFlush(DosFile& file);
  // Another program's lock: kInUse.
  [[nodiscard]] uint16_t FileLock(DosFile& file, bool exclusive);
  [[nodiscard]] uint16_t FileRename(const std::string& from, const std::string& to);
  // Makes a file's creation, renaming or deletion durable (flushes its directory).
  [[nodiscard]] uint16_t DirectoryFlush(const std::string& path);

  // Tidying up on a way out that already reports an error (or, for a file that may not be
  // there, before creating it anew): what these report would change nothing.
  void CloseIgnoringError(DosFile& file) { (void)FileClose(file); }
  void EraseIgnoringError(const std::string& path) { (void)FileErase(path); }

  // A window on the file's first `length` bytes; nothing where the host gives none (the file
  // is then read with FileRead).
  std::unique_ptr<FileView> FileMap(DosFile& file, size_t length) {
    auto view = dos_.MapFile(file.handle, length);
    return view.ok() ? std::move(view.value) : nullptr;
  }

  // Seek, then read or write exactly: how slots and pages move.
  [[nodiscard]] uint16_t ReadAt(DosFile& file, int64_t position, void* buffer, size_t count);
  [[nodiscard]] uint16_t WriteAt(DosFile& file, int64_t position, const void* buffer, size_t count);

 private:
  uint16_t Refused(uint16_t engineError, uint16_t dosError, const std::string& path);

  Dos& dos_;
  bool commitAvailable_ = true;
  Refusal refusal_;
};

}  // namespace vx
