/*
 * Wraps the host's DOS calls as engine primitives that return 0 or an engine error number. Each
 * call passes the host error through Map, which picks the engine error by the kind of call. When a
 * create or open failure can only be reported as kDosError, the path and host error are kept as
 * the last refusal. Reads and writes go in pieces of at most kLargestTransfer bytes: a short read
 * ends the read, and a short write is reported as kDiskFull. FileFlush takes one of three routes
 * depending on whether commit is available, and a DosFile's recorded lock lets it reopen and lock
 * the file again.
 */
#include "store/dos_file.h"

#include <algorithm>
#include <array>

#include "store/errors.h"

namespace vx {
namespace {

using namespace engine_error;

enum class Primitive { Create, Open, Erase, Other };

// Drive-not-ready is checked before the switch, so every kind of call reports it the same way; any
// host error with no mapping for that kind becomes kDosError.
uint16_t Map(Primitive primitive, uint16_t dosError) {
  if (dosError == 0) return 0;
  if (dosError == dos_error::kDriveNotReady) return kDriveNotReady;
  switch (primitive) {
    case Primitive::Create:
      if (dosError == dos_error::kPathNotFound) return kCreatePathNotFound;
      if (dosError == dos_error::kTooManyOpenFiles) return kTooManyOpenFiles;
      break;
    case Primitive::Open:
      if (dosError == dos_error::kFileNotFound || dosError == dos_error::kPathNotFound) return kFileNotFound;
      if (dosError == dos_error::kTooManyOpenFiles) return kTooManyOpenFiles;
      if (dosError == dos_error::kInvalidAccess) return kInvalidAccess;
      break;
    case Primitive::Erase:
      if (dosError == dos_error::kFileNotFound || dosError == dos_error::kPathNotFound) return kFileNotFound;
      break;
    case Primitive::Other:
      if (dosError == dos_error::kInvalidHandle) return kInvalidHandle;
      break;
  }
  return kDosError;
}

constexpr size_t kLargestTransfer = 65520;

}  // namespace

// Only kDosError is kept as a refusal, because the more specific engine errors already say what
// went wrong; the engine error is returned unchanged either way.
uint16_t FilePrimitives::Refused(uint16_t engineError, uint16_t dosError, const std::string& path) {
  if (engineError == kDosError) refusal_ = Refusal{path, dosError};
  return engineError;
}

uint16_t FilePrimitives::FileCreate(DosFile& file) {
  auto created = dos_.Create(file.path);
  if (!created.ok()) return Refused(Map(Primitive::Create, created.error), created.error, file.path);
  file.handle = created.value;
  return 0;
}

uint16_t FilePrimitives::FileCreateNew(DosFile& file, bool& existed) {
  auto created = dos_.CreateNew(file.path);
  // Set before success is checked, so a successful create leaves existed false only when the host
  // reports no error.
  existed = created.error == dos_error::kFileExists;
  if (!created.ok()) return Refused(Map(Primitive::Create, created.error), created.error, file.path);
  file.handle = created.value;
  return 0;
}

uint16_t FilePrimitives::FileOpen(DosFile& file, bool readOnly) {
  auto opened = dos_.Open(file.path, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
  if (!opened.ok()) return Refused(Map(Primitive::Open, opened.error), opened.error, file.path);
  file.handle = opened.value;
  return 0;
}

uint16_t FilePrimitives::FileClose(DosFile& file) {
  // On a failed close the handle and lock are left as they were, so the file still counts as open.
  if (const uint16_t e = dos_.Close(file.handle)) return Map(Primitive::Other, e);
  file.handle = -1;
  file.lock = DosFile::Lock::None;
  return 0;
}

uint16_t FilePrimitives::FileErase(const std::string& path) { return Map(Primitive::Erase, dos_.Delete(path)); }

uint16_t FilePrimitives::FileSeek(DosFile& file, int64_t position) {
  return Map(Primitive::Other, dos_.Seek(file.handle, position, SeekOrigin::Start).error);
}

uint16_t FilePrimitives::FileSizeOf(DosFile& file, int64_t& size) {
  auto end = dos_.Seek(file.handle, 0, SeekOrigin::End);
  if (!end.ok()) return Map(Primitive::Other, end.error);
  size = end.value;
  return 0;
}

// got can end up below count with a 0 return: a piece that comes back short is taken as end of
// file and stops the loop. For example, 100000 bytes are asked for as 65520 and then 34480.
uint16_t FilePrimitives::FileRead(DosFile& file, void* buffer, size_t count, size_t& got) {
  got = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < count) {
    const size_t piece = std::min(count - got, kLargestTransfer);
    auto read = dos_.Read(file.handle, out + got, piece);
    if (!read.ok()) return Map(Primitive::Other, read.error);
    got += read.value;
    if (read.value < piece) break;
  }
  return 0;
}

uint16_t FilePrimitives::FileReadExact(DosFile& file, void* buffer, size_t count) {
  size_t got = 0;
  if (const uint16_t e = FileRead(file, buffer, count, got)) return e;
  // Any short read, including one of 0 bytes at end of file, becomes kReadPastEnd.
  return got == count ? 0 : kReadPastEnd;
}

uint16_t FilePrimitives::FileWrite(DosFile& file, const void* buffer, size_t count) {
  // A zero count truncates the file at the current position rather than writing nothing.
  if (count == 0) return Map(Primitive::Other, dos_.Truncate(file.handle));
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const size_t piece = std::min(count - done, kLargestTransfer);
    auto written = dos_.Write(file.handle, in + done, piece);
    if (!written.ok()) return written.error == dos_error::kDiskFull ? kDiskFull : Map(Primitive::Other, written.error);
    // A piece that the host accepts only in part is reported as disk full; done advances only by
    // whole pieces.
    if (written.value < piece) return kDiskFull;
    done += piece;
  }
  return 0;
}

uint16_t FilePrimitives::FileZeroFill(DosFile& file, int64_t position, int64_t count) {
  if (const uint16_t e = FileSeek(file, position)) return e;
  static const std::array<uint8_t, 1024> kZeros{};
  // The count > 0 guard keeps every piece at 1 byte or more, so FileWrite never gets 0, which
  // would truncate. For example, 2500 bytes go out as 1024, 1024 and 452.
  while (count > 0) {
    const size_t piece = static_cast<size_t>(std::min<int64_t>(count, kZeros.size()));
    if (const uint16_t e = FileWrite(file, kZeros.data(), piece)) return e;
    count -= static_cast<int64_t>(piece);
  }
  return 0;
}

uint16_t FilePrimitives::FileFlush(DosFile& file) {
  if (commitAvailable_) {
    // A failed commit may have lost written pages, and the host's cache of the file can no
    // longer be trusted: no way round it is tried, and the failure is the caller's.
    const uint16_t e = dos_.Commit(file.handle);
    if (e == 0) return 0;
    refusal_ = Refusal{file.path, e};
    return kFlushFailed;
  }
  // A DOS without a commit call: a duplicate handle's close writes the file's buffers.
  auto duplicate = dos_.Duplicate(file.handle);
  // Only the duplicate's close result is reported; the original handle stays open at its position.
  if (duplicate.ok()) return Map(Primitive::Other, dos_.Close(duplicate.value));
  // No handle to spare: close the file and open it again; the position is then 0.
  const DosFile::Lock lock = file.lock;
  if (const uint16_t e = FileClose(file)) return e;
  // The file is reopened read-write whatever mode it was opened in, and the lock taken before the
  // close is requested again; a failed relock is the flush's result.
  if (const uint16_t e = FileOpen(file, false)) return e;
  return lock == DosFile::Lock::None ? 0 : FileLock(file, lock == DosFile::Lock::Exclusive);
}

uint16_t FilePrimitives::FileLock(DosFile& file, bool exclusive) {
  const uint16_t e = dos_.Lock(file.handle, exclusive);
  // A lock violation changes nothing in the DosFile; only a successful lock records whether it is
  // exclusive or shared.
  if (e == dos_error::kLockViolation) return kInUse;
  if (e == 0) file.lock = exclusive ? DosFile::Lock::Exclusive : DosFile::Lock::Shared;
  return Map(Primitive::Other, e);
}

uint16_t FilePrimitives::FileRename(const std::string& from, const std::string& to) {
  return Map(Primitive::Other, dos_.Rename(from, to));
}

uint16_t FilePrimitives::DirectoryFlush(const std::string& path) {
  return Map(Primitive::Other, dos_.CommitDirectory(path));
}

uint16_t FilePrimitives::ReadAt(DosFile& file, int64_t position, void* buffer, size_t count) {
  if (const uint16_t e = FileSeek(file, position)) return e;
  return FileReadExact(file, buffer, count);
}

uint16_t FilePrimitives::WriteAt(DosFile& file, int64_t position, const void* buffer, size_t count) {
  // A zero count must truncate and an oversized one must be split, and only FileWrite does either,
  // so these counts take the seek-then-write route.
  if (count == 0 || count > kLargestTransfer) {
    if (const uint16_t e = FileSeek(file, position)) return e;
    return FileWrite(file, buffer, count);
  }
  auto written = dos_.WriteAt(file.handle, position, buffer, count);
  if (!written.ok()) {
    if (written.error == dos_error::kDiskFull) return kDiskFull;
    // A failed seek is mapped as FileSeek maps it, a failed write as FileWrite does: the same.
    return Map(Primitive::Other, written.error);
  }
  // A partial positioned write is reported as disk full, as FileWrite reports it.
  return written.value < count ? kDiskFull : 0;
}

}  // namespace vx
