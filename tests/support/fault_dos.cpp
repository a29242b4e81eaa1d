/*
 * Each override counts its call under a DosOp through Count, which also runs the hook and checks
 * the failure rules. A failed call returns the rule's error without reaching the inner Dos. Create
 * and CreateNew share one counter, as do Rename and Replace, and WriteAt is counted as one Seek
 * and one Write. The full-disk and skip-flush modes are checked after counting, so those calls are
 * still counted, hooked and failable.
 */
#include "support/fault_dos.h"

namespace vx {

// Rules are relative to the calls already made. With 4 writes done, Fail(Write, 2, 3, e) fails
// writes 6 and 7. Each sum is capped at INT_MAX, so FailFrom's INT_MAX as last stays INT_MAX
// instead of overflowing.
void FaultDos::Fail(DosOp op, int first, int last, uint16_t error) {
  const int done = Calls(op);
  const int from = first > INT_MAX - done ? INT_MAX : done + first;
  const int to = last > INT_MAX - done ? INT_MAX : done + last;
  rules_.push_back(Rule{op, from, to, error});
}

uint16_t FaultDos::Count(DosOp op) {
  const int n = ++calls_[static_cast<size_t>(op)];
  if (hook_) hook_(op, n);
  // When ranges overlap, the earliest added rule gives the error.
  for (const Rule& rule : rules_)
    if (rule.op == op && n >= rule.first && n <= rule.last) return rule.error;
  return 0;
}

DosResult<DosHandle> FaultDos::Create(const std::string& name) {
  if (uint16_t e = Count(DosOp::Create)) return {e, -1};
  return inner_.Create(name);
}

DosResult<DosHandle> FaultDos::CreateNew(const std::string& name) {
  if (uint16_t e = Count(DosOp::Create)) return {e, -1};
  return inner_.CreateNew(name);
}

DosResult<DosHandle> FaultDos::Open(const std::string& name, OpenMode mode) {
  if (uint16_t e = Count(DosOp::Open)) return {e, -1};
  return inner_.Open(name, mode);
}

// A failed close leaves the handle open: the caller keeps using it, so it must stay valid.
uint16_t FaultDos::Close(DosHandle handle) {
  if (uint16_t e = Count(DosOp::Close)) return e;
  return inner_.Close(handle);
}

DosResult<DosHandle> FaultDos::Duplicate(DosHandle handle) {
  if (uint16_t e = Count(DosOp::Duplicate)) return {e, -1};
  return inner_.Duplicate(handle);
}

DosResult<size_t> FaultDos::Read(DosHandle handle, void* buffer, size_t count) {
  if (uint16_t e = Count(DosOp::Read)) return {e, 0};
  return inner_.Read(handle, buffer, count);
}

// Finds the file's end by seeking there, then restores the position. A position of -1 means the
// current position. Example: with the end at 100 and the position at 90, a 20-byte write grows the
// file and a 10-byte write does not.
bool FaultDos::Grows(DosHandle handle, int64_t position, size_t count) {
  const auto at = inner_.Seek(handle, 0, SeekOrigin::Current);
  const auto end = inner_.Seek(handle, 0, SeekOrigin::End);
  if (at.ok()) (void)inner_.Seek(handle, at.value, SeekOrigin::Start);
  if (position < 0) position = at.value;
  return end.ok() && position + static_cast<int64_t>(count) > end.value;
}

DosResult<size_t> FaultDos::Write(DosHandle handle, const void* buffer, size_t count) {
  if (uint16_t e = Count(DosOp::Write)) return {e, 0};
  if (diskFull_ && Grows(handle, -1, count)) return {dos_error::kDiskFull, 0};
  return inner_.Write(handle, buffer, count);
}

DosResult<int64_t> FaultDos::Seek(DosHandle handle, int64_t offset, SeekOrigin origin) {
  if (uint16_t e = Count(DosOp::Seek)) return {e, -1};
  return inner_.Seek(handle, offset, origin);
}

uint16_t FaultDos::Truncate(DosHandle handle) {
  if (uint16_t e = Count(DosOp::Truncate)) return e;
  return inner_.Truncate(handle);
}

uint16_t FaultDos::Commit(DosHandle handle) {
  if (uint16_t e = Count(DosOp::Commit)) return e;
  // Instead of flushing, a Seek on the handle supplies the result, so a handle that is not open
  // still fails.
  if (skipFlushes_) return inner_.Seek(handle, 0, SeekOrigin::Current).error;
  return inner_.Commit(handle);
}

uint16_t FaultDos::Delete(const std::string& name) {
  if (uint16_t e = Count(DosOp::Delete)) return e;
  return inner_.Delete(name);
}

uint16_t FaultDos::Rename(const std::string& from, const std::string& to) {
  if (uint16_t e = Count(DosOp::Rename)) return e;
  return inner_.Rename(from, to);
}

uint16_t FaultDos::Replace(const std::string& from, const std::string& to) {
  if (uint16_t e = Count(DosOp::Rename)) return e;
  return inner_.Replace(from, to);
}

uint16_t FaultDos::CommitDirectory(const std::string& name) {
  if (uint16_t e = Count(DosOp::CommitDirectory)) return e;
  return skipFlushes_ ? 0 : inner_.CommitDirectory(name);
}

uint16_t FaultDos::Lock(DosHandle handle, bool exclusive) {
  if (uint16_t e = Count(DosOp::Lock)) return e;
  return inner_.Lock(handle, exclusive);
}

DosResult<std::unique_ptr<FileView>> FaultDos::MapFile(DosHandle handle, size_t length) {
  if (uint16_t e = Count(DosOp::Map)) return {e, nullptr};
  return inner_.MapFile(handle, length);
}

DosResult<size_t> FaultDos::WriteAt(DosHandle handle, int64_t position, const void* buffer, size_t count) {
  // The Seek is counted first, so a rule on either operation can fail the call. A failed Seek
  // leaves the Write uncounted.
  if (uint16_t e = Count(DosOp::Seek)) return {e, 0};
  if (uint16_t e = Count(DosOp::Write)) return {e, 0};
  if (diskFull_ && Grows(handle, position, count)) return {dos_error::kDiskFull, 0};
  return inner_.WriteAt(handle, position, buffer, count);
}

DosResult<DosHandle> FaultDos::OpenNullDevice() {
  if (uint16_t e = Count(DosOp::NullDevice)) return {e, -1};
  return inner_.OpenNullDevice();
}

}  // namespace vx
