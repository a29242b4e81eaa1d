// A Dos over the host's files that can stop the machine at a chosen call and then lose, as a
// power cut would, everything that was not made durable: each file keeps only its contents
// as of its last Commit, and each name only what the last CommitDirectory saw (a file
// created since is gone, a file deleted or renamed since is back). For crash tests of the
// journal's flush order; SIGKILL never tests that, since the host's page cache survives it.
//
// The files present in the home directory when it is made count as durable as they stand.
// Handles are the host's descriptors, as PosixDos gives them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/posix_dos.h"

namespace vx {

class CrashDos : public Dos {
 public:
  explicit CrashDos(PosixDos& inner);

  // The n-th call from now that changes the disk (write, truncate, create, delete, rename,
  // commit, directory commit) stops the machine: it and every later call fail with "drive
  // not ready" and change nothing.
  void StopAt(int change);
  bool Stopped() const { return stopped_; }
  int Changes() const { return changes_; }
  // The power cut: every handle closed, the files as they were last made durable. Calls
  // work again afterwards.
  void Crash();

  DosResult<DosHandle> Create(const std::string& name) override;
  DosResult<DosHandle> CreateNew(const std::string& name) override;
  DosResult<DosHandle> Open(const std::string& name, OpenMode mode) override;
  uint16_t Close(DosHandle handle) override;
  DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) override;
  DosResult<size_t> Write(DosHandle handle, const void* buffer, size_t count) override;
  DosResult<int64_t> Seek(DosHandle handle, int64_t offset, SeekOrigin origin) override;
  uint16_t Truncate(DosHandle handle) override;
  uint16_t Commit(DosHandle handle) override;
  DosResult<DosHandle> Duplicate(DosHandle handle) override;
  uint16_t Delete(const std::string& name) override;
  uint16_t Rename(const std::string& from, const std::string& to) override;
  uint16_t Replace(const std::string& from, const std::string& to) override;
  uint16_t CommitDirectory(const std::string& name) override;
  uint16_t Lock(DosHandle handle, bool exclusive) override {
    return stopped_ ? dos_error::kDriveNotReady : inner_.Lock(handle, exclusive);
  }
  DosResult<FileAttributes> GetAttributes(const std::string& name) override;
  DosResult<uint64_t> FreeSpace() override { return inner_.FreeSpace(); }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  DosResult<std::vector<DirEntry>> FindFiles(const std::string& directory, const std::string& mask) override;
  DosVersion Version() override { return inner_.Version(); }
  DosResult<DosHandle> OpenNullDevice() override;
  int HandlesInUse() override { return inner_.HandlesInUse(); }
  DosResult<bool> IsFileAt(DosHandle handle, const std::string& name) override {
    return stopped_ ? DosResult<bool>{dos_error::kDriveNotReady, false} : inner_.IsFileAt(handle, name);
  }
  DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) override {
    if (stopped_) return {dos_error::kDriveNotReady, nullptr};
    return inner_.MapFile(handle, length);
  }

 private:
  // A file's contents apart from its names; `durable` is what a crash leaves of it.
  struct Inode {
    std::string durable;
  };
  using Names = std::map<std::string, std::shared_ptr<Inode>>;  // by upper-case name

  bool Change();  // counts a changing call; false when the machine has stopped
  static std::string Key(const std::string& name);
  void MoveName(const std::string& from, const std::string& to);  // the names as a rename leaves them

  PosixDos& inner_;
  Names names_;         // as the directory stands
  Names durableNames_;  // as a crash would leave it
  std::map<DosHandle, std::shared_ptr<Inode>> handles_;
  std::map<std::string, std::string> spelling_;  // upper-case name -> the name as created
  int changes_ = 0;
  int stopAt_ = 0;
  bool stopped_ = false;
};

}  // namespace vx
