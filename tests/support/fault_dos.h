// A Dos that passes every call to another one but fails chosen calls, for tests of error
// paths: the n-th write, every create from now on, a drive that is not ready, a handle table
// that runs out early.
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "host/dos.h"

namespace vx {

enum class DosOp {
  Create,
  Open,
  Close,
  Read,
  Write,
  Seek,
  Truncate,
  Commit,
  Duplicate,
  Delete,
  NullDevice,
  Rename,
  CommitDirectory,
  Lock,
  Map,
  kCount
};

class FaultDos : public Dos {
 public:
  explicit FaultDos(Dos& inner) : inner_(inner) {}

  // Calls are counted per operation from 1. Calls first..last of op fail with error.
  void Fail(DosOp op, int first, int last, uint16_t error);
  void FailNth(DosOp op, int n, uint16_t error) { Fail(op, n, n, error); }
  void FailFrom(DosOp op, int n, uint16_t error) { Fail(op, n, INT_MAX, error); }
  void Heal() {
    rules_.clear();
    diskFull_ = false;
  }
  // A full disk, as the host has one: a write that would make a file longer fails with
  // kDiskFull and writes nothing; a write within a file's bytes, and a cut, still succeed.
  void FillDisk() { diskFull_ = true; }
  // Runs before every call is passed on, with the call's number for its operation (tests
  // that end the process at a chosen call).
  void OnCall(std::function<void(DosOp, int)> hook) { hook_ = std::move(hook); }
  int Calls(DosOp op) const { return calls_[static_cast<size_t>(op)]; }
  void SetHandlesInUse(int count) { handlesInUse_ = count; }
  void SetFreeSpace(uint64_t bytes) { freeSpace_ = bytes; }
  // Flushes are counted, hooked and failed as set, but the host's own flush is left out: a
  // killed process leaves what it wrote with the system, flushed or not, and no test sees the
  // disk itself, so the tests need not wait for it. A file handle that is not open still fails.
  void SkipFlushes() { skipFlushes_ = true; }

  DosResult<DosHandle> Create(const std::string& name) override;
  DosResult<DosHandle> CreateNew(const std::string& name) override;
  DosResult<DosHandle> Open(const std::string& name, OpenMode mode) override;
  uint16_t Close(DosHandle handle) override;
  DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) override;
  DosResult<size_t> Write(DosHandle handle, const void* buffer, size_t count) override;
  // Counted as the Seek and the Write it stands for.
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
  DosResult<FileAttributes> GetAttributes(const std::string& name) override { return inner_.GetAttributes(name); }
  DosResult<uint64_t> FreeSpace() override {
    return freeSpace_ ? DosResult<uint64_t>{0, *freeSpace_} : inner_.FreeSpace();
  }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  DosResult<std::vector<DirEntry>> FindFiles(const std::string& directory, const std::string& mask) override {
    return inner_.FindFiles(directory, mask);
  }
  DosVersion Version() override { return inner_.Version(); }
  DosResult<DosHandle> OpenNullDevice() override;
  int HandlesInUse() override { return handlesInUse_ ? *handlesInUse_ : inner_.HandlesInUse(); }
  DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) override;
  DosResult<bool> IsFileAt(DosHandle handle, const std::string& name) override { return inner_.IsFileAt(handle, name); }

 private:
  struct Rule {
    DosOp op;
    int first, last;
    uint16_t error;
  };
  // Counts the call and returns the error it must fail with, or 0.
  uint16_t Count(DosOp op);

  Dos& inner_;
  std::vector<Rule> rules_;
  std::array<int, static_cast<size_t>(DosOp::kCount)> calls_{};
  std::optional<int> handlesInUse_;
  std::optional<uint64_t> freeSpace_;
  std::function<void(DosOp, int)> hook_;
  bool diskFull_ = false;
  bool skipFlushes_ = false;
  bool Grows(DosHandle handle, int64_t position, size_t count);  // past the file's end
};

}  // namespace vx
