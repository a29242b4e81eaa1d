// A Dos over files held in the process's memory, for tests and fuzz harnesses that want the
// program's files without a disk: nothing is flushed, nothing is left behind, and a file costs
// no system call once a few have been made. It answers as PosixDos does, which the
// conformance test in tests/host holds both to: names found without regard to case, relative
// names from the home directory, DOS error codes, whole-file locks between programs, windows
// on files whose pointers stay good as the files grow (memory_file.h).
//
// Several MemoryDos on one MemoryDisk are several programs on one disk: their locks keep each
// other out. One thread uses them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "support/memory_file.h"

namespace vx {

// The directories and files of a disk, by absolute path without "." or "..".
struct MemoryDisk {
  std::set<std::string> directories{"/"};
  std::map<std::string, std::map<std::string, std::shared_ptr<MemoryFile>>> files;  // by directory, by name
};

class MemoryDos : public Dos {
 public:
  // A program on a disk of its own, or on `disk` beside others; its home is made when missing.
  explicit MemoryDos(std::string home = "/memory");
  MemoryDos(std::shared_ptr<MemoryDisk> disk, std::string home = "/memory");
  ~MemoryDos() override;  // its handles closed, as a program's are when it ends
  MemoryDos(const MemoryDos&) = delete;
  MemoryDos& operator=(const MemoryDos&) = delete;

  // For tests and harnesses: a file put in place whole (replacing one), a file's bytes read
  // back whole (nothing when there is none), a directory made with those above it.
  void PutFile(const std::string& name, std::string_view bytes);
  std::optional<std::string> FileBytes(const std::string& name);
  void MakeDirectory(const std::string& name);

  DosResult<DosHandle> Create(const std::string& name) override;
  DosResult<DosHandle> CreateNew(const std::string& name) override;
  DosResult<DosHandle> Open(const std::string& name, OpenMode mode) override;
  uint16_t Close(DosHandle handle) override;
  DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) override;
  DosResult<size_t> Write(DosHandle handle, const void* buffer, size_t count) override;
  DosResult<size_t> WriteAt(DosHandle handle, int64_t position, const void* buffer, size_t count) override;
  DosResult<int64_t> Seek(DosHandle handle, int64_t offset, SeekOrigin origin) override;
  uint16_t Truncate(DosHandle handle) override;
  uint16_t Commit(DosHandle handle) override;
  DosResult<DosHandle> Duplicate(DosHandle handle) override;
  uint16_t Delete(const std::string& name) override;
  uint16_t Rename(const std::string& from, const std::string& to) override;
  uint16_t Replace(const std::string& from, const std::string& to) override;
  uint16_t Lock(DosHandle handle, bool exclusive) override;
  uint16_t CommitDirectory(const std::string& name) override;
  DosResult<FileAttributes> GetAttributes(const std::string& name) override;
  DosResult<uint64_t> FreeSpace() override;
  std::string CurrentDirectory() override { return home_; }
  DosResult<std::vector<DirEntry>> FindFiles(const std::string& directory, const std::string& mask) override;
  DosVersion Version() override { return DosVersion{3, 30}; }
  DosResult<DosHandle> OpenNullDevice() override;
  int HandlesInUse() override;
  DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) override;
  DosResult<bool> IsFileAt(DosHandle handle, const std::string& name) override;

 private:
  // What a name stands for: its directory and its last part as found (or as given, when
  // nothing answers to it), and the file or directory there.
  struct Found {
    std::string directory, name;
    bool directoryExists = false;  // the directory the name is in
    std::shared_ptr<MemoryFile> file;
    bool isDirectory = false;
    std::string Path() const { return directory == "/" ? "/" + name : directory + "/" + name; }
  };
  // An open handle: the file (none for the NUL device) and the position its duplicates share.
  struct Opening {
    std::shared_ptr<MemoryFile> file;
    bool writable = false;
    int64_t position = 0;
  };

  Found Find(const std::string& name) const;
  DosHandle NewHandle(std::shared_ptr<MemoryFile> file, bool writable);
  Opening* OpeningOf(DosHandle handle);
  DosResult<DosHandle> OpenFound(const Found& found, bool create, bool truncate);
  DosResult<size_t> WriteOpening(Opening& opening, int64_t position, const void* buffer, size_t count);

  std::shared_ptr<MemoryDisk> disk_;
  std::string home_;
  std::map<DosHandle, std::shared_ptr<Opening>> handles_;
  std::map<DosHandle, std::shared_ptr<MemoryFile>> lockingHandles_;  // the handles that took a lock
};

}  // namespace vx
