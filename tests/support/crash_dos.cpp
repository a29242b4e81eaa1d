/*
 * Wraps a POSIX Dos so a test can stop the run at a chosen change and then see the files as a
 * crash would leave them. Each name maps to an Inode shared by its handles. Commit stores a
 * handle's current bytes as that inode's durable contents, and CommitDirectory makes the current
 * names durable. Each call that changes the disk goes through Change; once the StopAt limit is
 * reached, that call and every later call fail with kStopped until Crash rebuilds the directory
 * from the durable names and bytes.
 */
#include "support/crash_dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace vx {
namespace {

constexpr uint16_t kStopped = dos_error::kDriveNotReady;

// Everything a descriptor's file holds now.
std::string ContentsOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

// Names are matched without regard to case, so "a.dat" and "A.DAT" share one inode; spelling_
// keeps a spelling to write back.
std::string CrashDos::Key(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

CrashDos::CrashDos(PosixDos& inner) : inner_(inner) {
  // Files already in the directory count as durable, both their names and their current contents.
  auto files = inner_.FindFiles(".", "*");
  if (!files.ok()) return;
  for (const DirEntry& entry : files.value) {
    auto opened = inner_.Open(entry.name, OpenMode::ReadOnly);
    if (!opened.ok()) continue;
    auto inode = std::make_shared<Inode>(Inode{ContentsOf(opened.value)});
    inner_.Close(opened.value);
    names_[Key(entry.name)] = inode;
    spelling_[Key(entry.name)] = entry.name;
  }
  durableNames_ = names_;
}

// The limit counts from now: with changes_ at 5, StopAt(3) lets the 6th and 7th changes through
// and refuses the 8th, which never reaches the host.
void CrashDos::StopAt(int change) {
  stopAt_ = changes_ + change;
  stopped_ = false;
}

bool CrashDos::Change() {
  // Once stopped, a change is neither counted nor done until Crash clears the stop; a stopAt_ of 0
  // means no limit.
  if (stopped_) return false;
  ++changes_;
  if (stopAt_ > 0 && changes_ >= stopAt_) stopped_ = true;
  return !stopped_;
}

void CrashDos::Crash() {
  for (const auto& [handle, inode] : handles_) inner_.Close(handle);
  handles_.clear();
  // Every current name is deleted, then only the durable names are written again with their
  // durable bytes. A file created since the last CommitDirectory disappears, and one deleted or
  // renamed since then comes back under its old name.
  for (const auto& [key, inode] : names_) inner_.Delete(spelling_[key]);
  for (const auto& [key, inode] : durableNames_) {
    std::ofstream out(inner_.Resolve(spelling_[key]), std::ios::binary | std::ios::trunc);
    out << inode->durable;
  }
  names_ = durableNames_;
  stopped_ = false;
  stopAt_ = 0;
}

DosResult<DosHandle> CrashDos::Create(const std::string& name) {
  if (!Change()) return {kStopped, -1};
  auto created = inner_.Create(name);
  if (!created.ok()) return created;
  std::shared_ptr<Inode>& inode = names_[Key(name)];
  // Creating over a known name keeps its inode and the bytes last committed for it.
  if (!inode) {
    inode = std::make_shared<Inode>();  // never flushed: empty after a crash
    spelling_[Key(name)] = name;
  }
  handles_[created.value] = inode;
  return created;
}

DosResult<DosHandle> CrashDos::CreateNew(const std::string& name) {
  if (!Change()) return {kStopped, -1};
  auto created = inner_.CreateNew(name);
  if (!created.ok()) return created;
  auto inode = std::make_shared<Inode>();
  names_[Key(name)] = inode;
  spelling_[Key(name)] = name;
  handles_[created.value] = inode;
  return created;
}

DosResult<DosHandle> CrashDos::Open(const std::string& name, OpenMode mode) {
  if (stopped_) return {kStopped, -1};
  auto opened = inner_.Open(name, mode);
  if (!opened.ok()) return opened;
  const auto it = names_.find(Key(name));
  // Its current contents count as durable, and its name joins durableNames_.
  if (it == names_.end()) {  // not a file this Dos knows: never lost
    auto inode = std::make_shared<Inode>(Inode{ContentsOf(opened.value)});
    names_[Key(name)] = durableNames_[Key(name)] = inode;
    spelling_[Key(name)] = name;
    handles_[opened.value] = inode;
  } else {
    handles_[opened.value] = it->second;
  }
  return opened;
}

uint16_t CrashDos::Close(DosHandle handle) {
  if (stopped_) return kStopped;
  const uint16_t error = inner_.Close(handle);
  // A failed close leaves the handle mapped, so a later Crash still closes it.
  if (error == 0) handles_.erase(handle);
  return error;
}

DosResult<size_t> CrashDos::Read(DosHandle handle, void* buffer, size_t count) {
  if (stopped_) return {kStopped, 0};
  return inner_.Read(handle, buffer, count);
}

DosResult<size_t> CrashDos::Write(DosHandle handle, const void* buffer, size_t count) {
  if (!Change()) return {kStopped, 0};
  return inner_.Write(handle, buffer, count);
}

DosResult<int64_t> CrashDos::Seek(DosHandle handle, int64_t offset, SeekOrigin origin) {
  if (stopped_) return {kStopped, -1};
  return inner_.Seek(handle, offset, origin);
}

uint16_t CrashDos::Truncate(DosHandle handle) {
  if (!Change()) return kStopped;
  return inner_.Truncate(handle);
}

// What is durable is kept here, so the host's own flush is left out (it would only make the
// tests wait for the disk); a handle not opened here is answered as the host answers it.
uint16_t CrashDos::Commit(DosHandle handle) {
  if (!Change()) return kStopped;
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return inner_.Commit(handle);
  it->second->durable = ContentsOf(handle);
  return 0;
}

DosResult<DosHandle> CrashDos::Duplicate(DosHandle handle) {
  if (stopped_) return {kStopped, -1};
  auto duplicate = inner_.Duplicate(handle);
  const auto it = handles_.find(handle);
  // The duplicate shares the original's inode, so a commit through either one records the same
  // file.
  if (duplicate.ok() && it != handles_.end()) handles_[duplicate.value] = it->second;
  return duplicate;
}

uint16_t CrashDos::Delete(const std::string& name) {
  if (!Change()) return kStopped;
  const uint16_t error = inner_.Delete(name);
  // Only the current names lose it; durableNames_ keeps it until CommitDirectory, so a crash
  // before then restores it.
  if (error == 0) names_.erase(Key(name));
  return error;
}

void CrashDos::MoveName(const std::string& from, const std::string& to) {
  const auto it = names_.find(Key(from));
  if (it != names_.end()) {
    names_[Key(to)] = it->second;
    names_.erase(Key(from));
  }
  spelling_[Key(to)] = to;
}

uint16_t CrashDos::Rename(const std::string& from, const std::string& to) {
  if (!Change()) return kStopped;
  const uint16_t error = inner_.Rename(from, to);
  if (error == 0) MoveName(from, to);
  return error;
}

uint16_t CrashDos::Replace(const std::string& from, const std::string& to) {
  if (!Change()) return kStopped;
  const uint16_t error = inner_.Replace(from, to);
  if (error == 0) MoveName(from, to);
  return error;
}

uint16_t CrashDos::CommitDirectory(const std::string& name) {
  if (!Change()) return kStopped;
  (void)name;  // one home directory: every name in it is made durable at once
  durableNames_ = names_;
  return 0;
}

DosResult<FileAttributes> CrashDos::GetAttributes(const std::string& name) {
  if (stopped_) return {kStopped, {}};
  return inner_.GetAttributes(name);
}

DosResult<std::vector<DirEntry>> CrashDos::FindFiles(const std::string& directory, const std::string& mask) {
  if (stopped_) return {kStopped, {}};
  return inner_.FindFiles(directory, mask);
}

DosResult<DosHandle> CrashDos::OpenNullDevice() {
  if (stopped_) return {kStopped, -1};
  return inner_.OpenNullDevice();
}

}  // namespace vx
