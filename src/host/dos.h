// DOS-style file services over the host's files. Every call answers with a DOS error code
// (0 for success) so that the layers above keep the DOS error vocabulary. Names are looked up
// case-insensitively, as DOS does: an existing JOBFILE1.DAT answers to jobfile1.dat.
// Relative names are taken from the service's home directory, not the process's, so that
// tests can run many programs side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

namespace dos_error {
constexpr uint16_t kNone = 0;
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidAccess = 12;
constexpr uint16_t kWriteProtect = 19;
constexpr uint16_t kLockViolation = 33;
constexpr uint16_t kFileExists = 80;
constexpr uint16_t kDriveNotReady = 21;
constexpr uint16_t kWriteFault = 29;
constexpr uint16_t kReadFault = 30;
constexpr uint16_t kDiskFull = 39;  // no DOS number of its own; reported like a write fault by callers
}  // namespace dos_error

using DosHandle = int;

enum class OpenMode { ReadOnly, ReadWrite };
enum class SeekOrigin { Start, Current, End };

template <class T>
struct DosResult {
  uint16_t error = 0;
  T value{};
  bool ok() const { return error == 0; }
};

struct FileAttributes {
  bool directory = false;
  bool readOnly = false;
};

struct DirEntry {
  std::string name;
  uint64_t size = 0;
  int year = 0, month = 0, day = 0;
};

struct DosVersion {
  int major = 0, minor = 0;
};

// A read-only window on an open file's bytes in the host's own pages: reading through it
// costs no system call and no memory of the program's. It shows every write to the file at
// once. Bytes at or past the file's end must never be touched (the host would end the
// program): the caller keeps within the size it knows the file has.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual const uint8_t* data() const = 0;
  virtual size_t size() const = 0;  // the window's length, which may run past the file's end
};

class Dos {
 public:
  virtual ~Dos() = default;

  virtual DosResult<DosHandle> Create(const std::string& name) = 0;     // replaces an existing file
  virtual DosResult<DosHandle> CreateNew(const std::string& name) = 0;  // kFileExists if there is one
  virtual DosResult<DosHandle> Open(const std::string& name, OpenMode mode) = 0;
  virtual uint16_t Close(DosHandle handle) = 0;
  virtual DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) = 0;
  virtual DosResult<size_t> Write(DosHandle handle, const void* buffer, size_t count) = 0;
  virtual DosResult<int64_t> Seek(DosHandle handle, int64_t offset, SeekOrigin origin) = 0;
  // Seek to `position`, then Write: one call where the host has one (the file position is
  // then left where it was).
  virtual DosResult<size_t> WriteAt(DosHandle handle, int64_t position, const void* buffer, size_t count) {
    const auto moved = Seek(handle, position, SeekOrigin::Start);
    if (!moved.ok()) return {moved.error, 0};
    return Write(handle, buffer, count);
  }
  virtual uint16_t Truncate(DosHandle handle) = 0;  // at the current position
  virtual uint16_t Commit(DosHandle handle) = 0;    // data and size durable on the disk
  virtual DosResult<DosHandle> Duplicate(DosHandle handle) = 0;
  virtual uint16_t Delete(const std::string& name) = 0;
  // Gives a file a new name; as on DOS, fails (access denied) when a file has that name.
  virtual uint16_t Rename(const std::string& from, const std::string& to) = 0;
  // Puts `from` in the place of `to` in one step: no moment without a file named `to`.
  virtual uint16_t Replace(const std::string& from, const std::string& to) = 0;
  // Locks the whole file for this program: exclusive for a writer, shared for readers. Locks
  // taken through one Dos are that program's: its other handles on the file are granted too.
  // Another program's lock answers kLockViolation at once (no waiting). A lock ends when the
  // handle that took it is closed.
  virtual uint16_t Lock(DosHandle handle, bool exclusive) = 0;
  // Makes the creation, deletion or renaming of `name` durable: flushes the directory that
  // holds it.
  virtual uint16_t CommitDirectory(const std::string& name) = 0;
  virtual DosResult<FileAttributes> GetAttributes(const std::string& name) = 0;
  virtual DosResult<uint64_t> FreeSpace() = 0;
  virtual std::string CurrentDirectory() = 0;  // absolute, no trailing separator
  // Ordinary files of a directory whose names match a mask such as "*.LET" (case-insensitive).
  virtual DosResult<std::vector<DirEntry>> FindFiles(const std::string& directory, const std::string& mask) = 0;
  virtual DosVersion Version() = 0;
  virtual DosResult<DosHandle> OpenNullDevice() = 0;  // the NUL device, for read and write
  // Entries of the program's own handle table (the first 20 handles) in use.
  virtual int HandlesInUse() = 0;
  // A window on the first `length` bytes of the open file (see FileView); an error where the
  // host cannot give one, and the file is then read with Read.
  virtual DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) = 0;
  // Whether the open file is still the one named `name` (another program may have put a new
  // file in its place since it was opened). Where the host cannot tell, it says yes.
  virtual DosResult<bool> IsFileAt(DosHandle handle, const std::string& name) {
    (void)handle;
    (void)name;
    return {0, true};
  }
};

// Case-insensitive DOS wildcard match of a file name against a mask with * and ?.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace vx
