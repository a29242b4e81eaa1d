// Dos services on the host's POSIX file system.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/dos.h"

namespace vx {

class PosixDos : public Dos {
 public:
  explicit PosixDos(std::string home = ".");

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
  uint16_t CommitDirectory(const std::string& name) override;
  uint16_t Lock(DosHandle handle, bool exclusive) override;
  DosResult<FileAttributes> GetAttributes(const std::string& name) override;
  DosResult<uint64_t> FreeSpace() override;
  std::string CurrentDirectory() override;
  DosResult<std::vector<DirEntry>> FindFiles(const std::string& directory, const std::string& mask) override;
  DosVersion Version() override { return DosVersion{3, 30}; }
  DosResult<DosHandle> OpenNullDevice() override;
  int HandlesInUse() override;
  DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) override;
  DosResult<bool> IsFileAt(DosHandle handle, const std::string& name) override;

  // The host path a DOS name stands for: relative names from home, the last component
  // matched case-insensitively against what exists.
  std::string Resolve(const std::string& name) const;

 private:
  // The file locks this Dos holds: one host lock (flock, on a descriptor of its own) per file,
  // shared by every handle of this Dos that asked for it.
  struct HeldLock {
    int fd = -1;
    bool exclusive = false;
    int holders = 0;
  };
  using FileId = std::pair<uint64_t, uint64_t>;  // device, inode
  std::string home_;
  std::map<FileId, HeldLock> locks_;
  std::map<DosHandle, FileId> lockingHandles_;
};

// Maps a POSIX errno to the closest DOS error code.
uint16_t DosErrorFromErrno(int err);

}  // namespace vx
