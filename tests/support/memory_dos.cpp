/*
 * Implements MemoryDos over a MemoryDisk. Every name goes through Find, which turns it into a
 * directory and last part and looks them up in the disk's directory set and per-directory file
 * maps. A handle maps to a shared Opening holding the file, whether it may write, and its
 * position. Files are held by shared_ptr, so a deleted or renamed file stays readable through
 * handles already open. Locks live on the MemoryFile itself, keyed by the MemoryDos that took
 * them, and lockingHandles_ records which handle took each so Close can release it.
 */
#include "support/memory_dos.h"

#include <strings.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace vx {
namespace {

// The absolute path of `name` from `home`, without "." or "..": its directory and last part.
std::pair<std::string, std::string> Split(const std::string& home, const std::string& name) {
  // Example: home "/memory" and name "a/../b/./c.dat" give parts memory, b, c.dat, because ".."
  // drops "a" and "." is skipped; the result is ("/memory/b", "c.dat").
  const std::string whole = !name.empty() && name[0] == '/' ? name : home + "/" + name;
  std::vector<std::string> parts;
  // The loop runs to at == size so the part after the last '/' is taken; find gives npos there,
  // which min turns into the end.
  for (size_t at = 0; at <= whole.size();) {
    const size_t end = std::min(whole.find('/', at), whole.size());
    const std::string part = whole.substr(at, end - at);
    // A ".." at the root has nothing to drop and is ignored, so "/.." is "/".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  // A name that comes down to the root has an empty last part, which Find takes as the root
  // directory.
  if (parts.empty()) return {"/", ""};
  std::string directory;
  for (size_t i = 0; i + 1 < parts.size(); ++i) directory += "/" + parts[i];
  return {directory.empty() ? "/" : directory, parts.back()};
}

// Keeps the root from giving a doubled slash: ("/", "x") is "/x".
std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// A window on a file's bytes, which never move; it keeps the file's bytes while it stands.
class MemoryView : public FileView {
 public:
  // The view keeps the file alive, and its length is the one asked for, whatever the file's size
  // now.
  MemoryView(std::shared_ptr<MemoryFile> file, size_t length) : file_(std::move(file)), length_(length) {}
  const uint8_t* data() const override { return file_->data(); }
  size_t size() const override { return length_; }

 private:
  std::shared_ptr<MemoryFile> file_;
  size_t length_;
};

constexpr int kFirstHandle = 3;  // after standard input, output and error, as on the host
// This is 64 GiB, the fixed answer of FreeSpace.
constexpr uint64_t kFreeSpace = uint64_t{64} << 30;

}  // namespace

// Each MemoryDos made this way has a disk of its own, so its locks meet no other program's.
MemoryDos::MemoryDos(std::string home) : MemoryDos(std::make_shared<MemoryDisk>(), std::move(home)) {}

MemoryDos::MemoryDos(std::shared_ptr<MemoryDisk> disk, std::string home) : disk_(std::move(disk)) {
  // Home is resolved from the root: "memory" gives ("/", "memory") and so "/memory"; an empty home
  // gives "/".
  const auto [directory, name] = Split("/", home);
  home_ = name.empty() ? "/" : Join(directory, name);
  MakeDirectory(home_);
}

// Closing each handle releases its locks, so other programs on the same disk can take them.
MemoryDos::~MemoryDos() {
  while (!handles_.empty()) Close(handles_.begin()->first);
}

// Every directory above the name is added too. Example: for "/a/b/c", the prefixes "/a" and "/a/b"
// are added, then "/a/b/c".
void MemoryDos::MakeDirectory(const std::string& name) {
  const auto [directory, last] = Split(home_, name);
  for (size_t at = 1; at <= directory.size(); ++at)
    if (at == directory.size() || directory[at] == '/') disk_->directories.insert(directory.substr(0, at));
  if (!last.empty()) disk_->directories.insert(Join(directory, last));
}

// The lookup order is an exact file, an exact directory, a file differing only in case, then a
// directory differing only in case.
MemoryDos::Found MemoryDos::Find(const std::string& name) const {
  Found found;
  // A plain name with no slash skips Split, since it can only be in the home directory.
  if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
    found.directory = home_;  // a name in the home directory, the program's usual one
    found.name = name;
  } else {
    std::tie(found.directory, found.name) = Split(home_, name);
  }
  found.directoryExists = disk_->directories.count(found.directory) > 0;
  // Only the root has an empty last part.
  if (found.name.empty()) {
    found.isDirectory = true;  // the root
    return found;
  }
  // With no directory there is nothing to find; name keeps its given spelling, and OpenFound then
  // reports that the path is not found.
  if (!found.directoryExists) return found;
  // The name as given first, then one that differs only in case.
  const auto files = disk_->files.find(found.directory);
  if (files != disk_->files.end()) {
    if (const auto exact = files->second.find(found.name); exact != files->second.end()) {
      found.file = exact->second;
      return found;
    }
  }
  // Before any case-insensitive match, an exact directory wins over a file whose name differs only
  // in case.
  if (disk_->directories.count(found.Path())) {
    found.isDirectory = true;
    return found;
  }
  // On a case-insensitive match, name becomes the stored spelling, so later changes hit the
  // existing entry rather than adding a second one.
  if (files != disk_->files.end()) {
    for (const auto& [fileName, file] : files->second) {
      if (::strcasecmp(fileName.c_str(), found.name.c_str()) == 0) {
        found.name = fileName;
        found.file = file;
        return found;
      }
    }
  }
  const std::string prefix = found.directory == "/" ? "/" : found.directory + "/";
  // The set is sorted, so every path under prefix comes in one run starting at lower_bound, and
  // the first path outside it ends the search.
  for (auto it = disk_->directories.lower_bound(prefix); it != disk_->directories.end(); ++it) {
    if (it->compare(0, prefix.size(), prefix) != 0) break;
    const std::string child = it->substr(prefix.size());
    // Only direct children, those with no further slash, can answer to the name.
    if (child.find('/') == std::string::npos && ::strcasecmp(child.c_str(), found.name.c_str()) == 0) {
      found.name = child;
      found.isDirectory = true;
      return found;
    }
  }
  return found;
}

// Handles start at kFirstHandle and reuse the lowest one free, so a closed handle number comes
// back on the next open.
DosHandle MemoryDos::NewHandle(std::shared_ptr<MemoryFile> file, bool writable) {
  DosHandle handle = kFirstHandle;
  while (handles_.count(handle)) ++handle;  // the lowest free, as the host gives them
  handles_[handle] = std::make_shared<Opening>(Opening{std::move(file), writable, 0});
  return handle;
}

MemoryDos::Opening* MemoryDos::OpeningOf(DosHandle handle) {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second.get();
}

DosResult<DosHandle> MemoryDos::OpenFound(const Found& found, bool create, bool truncate) {
  // A directory can't be opened as a file.
  if (found.isDirectory) return {dos_error::kAccessDenied, -1};
  if (!found.file) {
    // When creating, a missing directory is path-not-found; for a plain open, a missing file is
    // file-not-found either way.
    if (!found.directoryExists) return {create ? dos_error::kPathNotFound : dos_error::kFileNotFound, -1};
    if (!create) return {dos_error::kFileNotFound, -1};
    auto file = std::make_shared<MemoryFile>();
    disk_->files[found.directory][found.name] = file;
    return {0, NewHandle(std::move(file), true)};
  }
  // The handle is writable here; Open narrows that afterwards by its mode.
  if (truncate) found.file->Resize(0);
  return {0, NewHandle(found.file, true)};
}

// Makes a new empty file or empties an existing one.
DosResult<DosHandle> MemoryDos::Create(const std::string& name) { return OpenFound(Find(name), true, true); }

DosResult<DosHandle> MemoryDos::CreateNew(const std::string& name) {
  const Found found = Find(name);
  // Any existing entry, file or directory, refuses the call, so the file is never truncated here.
  if (found.file || found.isDirectory) return {dos_error::kFileExists, -1};
  return OpenFound(found, true, false);
}

DosResult<DosHandle> MemoryDos::Open(const std::string& name, OpenMode mode) {
  const Found found = Find(name);
  const auto opened = OpenFound(found, false, false);
  // Only ReadWrite leaves the handle able to write, truncate and so on.
  if (opened.ok()) handles_[opened.value]->writable = mode == OpenMode::ReadWrite;
  return opened;
}

uint16_t MemoryDos::Close(DosHandle handle) {
  // An unknown handle is rejected before any lock is touched.
  if (!handles_.erase(handle)) return dos_error::kInvalidHandle;
  // Only a handle that took a lock gives one back; its duplicates have no entry here.
  const auto locking = lockingHandles_.find(handle);
  if (locking != lockingHandles_.end()) {
    auto& locks = locking->second->locks;
    const auto held = locks.find(this);
    // The program keeps its lock until its last locking handle closes.
    if (held != locks.end() && --held->second.holders == 0) locks.erase(held);
    lockingHandles_.erase(locking);
  }
  return 0;
}

DosResult<size_t> MemoryDos::Read(DosHandle handle, void* buffer, size_t count) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, 0};
  // The NUL device reads as empty, with no error.
  if (!opening->file) return {0, 0};
  const size_t got = opening->file->Read(static_cast<size_t>(opening->position), buffer, count);
  // The position moves by the bytes actually read, so a read at or past the end leaves it as it
  // is.
  opening->position += static_cast<int64_t>(got);
  return {0, got};
}

// This is shared by Write and WriteAt; it never moves a position itself.
DosResult<size_t> MemoryDos::WriteOpening(Opening& opening, int64_t position, const void* buffer, size_t count) {
  if (!opening.writable) return {dos_error::kAccessDenied, 0};
  if (!opening.file) return {0, count};  // the NUL device takes everything
  // A write reaching past MemoryFile::kLargest is reported as a full disk, with nothing written.
  if (!opening.file->Write(static_cast<size_t>(position), buffer, count)) return {dos_error::kDiskFull, 0};
  return {0, count};
}

DosResult<size_t> MemoryDos::Write(DosHandle handle, const void* buffer, size_t count) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, 0};
  const auto written = WriteOpening(*opening, opening->position, buffer, count);
  // When a write fails, value is 0, so the position stays put.
  opening->position += static_cast<int64_t>(written.value);
  return written;
}

DosResult<size_t> MemoryDos::WriteAt(DosHandle handle, int64_t position, const void* buffer, size_t count) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, 0};
  // WriteAt leaves the handle's position where it was.
  if (position < 0) return {dos_error::kInvalidAccess, 0};
  return WriteOpening(*opening, position, buffer, count);
}

DosResult<int64_t> MemoryDos::Seek(DosHandle handle, int64_t offset, SeekOrigin origin) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, -1};
  const int64_t size = opening->file ? static_cast<int64_t>(opening->file->size()) : 0;
  // From End, the NUL device counts as size 0. Example: a 100-byte file with Seek(-10, End) gives
  // 90.
  const int64_t from = origin == SeekOrigin::Start ? 0 : origin == SeekOrigin::Current ? opening->position : size;
  // Only a position before the start is refused; one past the end is kept, and a later write fills
  // the gap with zeros.
  if (from + offset < 0) return {dos_error::kInvalidAccess, -1};
  opening->position = from + offset;
  return {0, opening->position};
}

// The file is cut, or extended with zeros, to the handle's current position.
uint16_t MemoryDos::Truncate(DosHandle handle) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return dos_error::kInvalidHandle;
  if (!opening->writable) return dos_error::kAccessDenied;
  if (!opening->file) return 0;
  return opening->file->Resize(static_cast<size_t>(opening->position)) ? 0 : dos_error::kDiskFull;
}

// There is nothing to flush; only the handle is checked.
uint16_t MemoryDos::Commit(DosHandle handle) { return OpeningOf(handle) ? 0 : dos_error::kInvalidHandle; }

DosResult<DosHandle> MemoryDos::Duplicate(DosHandle handle) {
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return {dos_error::kInvalidHandle, -1};
  const auto shared = it->second;
  DosHandle copy = kFirstHandle;
  while (handles_.count(copy)) ++copy;
  // The two numbers share one Opening, so their position and writability are shared, but a lock
  // taken through one is not held by the other.
  handles_[copy] = shared;  // one position for both, as a host's duplicate has
  return {0, copy};
}

uint16_t MemoryDos::Delete(const std::string& name) {
  const Found found = Find(name);
  if (found.isDirectory) return dos_error::kAccessDenied;
  if (!found.file) return dos_error::kFileNotFound;
  // Only the name goes: handles still open keep the bytes through the shared_ptr.
  disk_->files[found.directory].erase(found.name);  // open handles keep the bytes
  return 0;
}

// Unlike Replace, this refuses an existing target, and a missing source or target directory is
// reported as file-not-found.
uint16_t MemoryDos::Rename(const std::string& from, const std::string& to) {
  const Found source = Find(from), target = Find(to);
  if (source.isDirectory) return dos_error::kAccessDenied;
  if (!source.file || !target.directoryExists) return dos_error::kFileNotFound;
  if (target.file || target.isDirectory) return dos_error::kAccessDenied;
  // The file is linked under the new name before the old entry is erased.
  disk_->files[target.directory][target.name] = source.file;
  disk_->files[source.directory].erase(source.name);
  return 0;
}

// This moves the file over any existing target file, which is dropped unless a handle still holds
// it.
uint16_t MemoryDos::Replace(const std::string& from, const std::string& to) {
  const Found source = Find(from), target = Find(to);
  if (source.isDirectory) return dos_error::kAccessDenied;
  if (!source.file || !target.directoryExists) return dos_error::kFileNotFound;
  if (target.isDirectory) return dos_error::kAccessDenied;
  // A name replaced by itself, including another spelling of the same name, is left as it is;
  // erasing first would remove the entry.
  if (source.file == target.file) return 0;
  const auto file = source.file;
  disk_->files[source.directory].erase(source.name);
  disk_->files[target.directory][target.name] = file;
  return 0;
}

// Locks cover the whole file and are held per program (this), with a count of the handles that
// took them.
uint16_t MemoryDos::Lock(DosHandle handle, bool exclusive) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return dos_error::kInvalidHandle;
  // The NUL device, or a handle that already locked, succeeds without any change.
  if (!opening->file || lockingHandles_.count(handle)) return 0;
  auto& locks = opening->file->locks;
  bool othersHold = false, othersWrite = false;
  for (const auto& [holder, lock] : locks) {
    if (holder == this) continue;
    othersHold = true;
    othersWrite = othersWrite || lock.exclusive;
  }
  auto mine = locks.find(this);
  if (mine == locks.end()) {
    // A shared lock fails if another program holds an exclusive one; an exclusive lock fails if
    // another program holds any lock.
    if (othersWrite || (exclusive && othersHold)) return dos_error::kLockViolation;
    mine = locks.emplace(this, MemoryFile::Lock{exclusive, 0}).first;
  } else if (exclusive && !mine->second.exclusive) {
    // This program reads the file already; now it writes as well.
    if (othersHold) return dos_error::kLockViolation;
    mine->second.exclusive = true;
  }
  // A program already holding an exclusive lock keeps it exclusive even when a later handle asks
  // for shared.
  ++mine->second.holders;
  // Close uses this to find the file's lock again, even after the file has been deleted or
  // renamed.
  lockingHandles_[handle] = opening->file;
  return 0;
}

// The check is on the directory holding the name's last part, not on the name itself.
uint16_t MemoryDos::CommitDirectory(const std::string& name) {
  return Find(name).directoryExists ? 0 : dos_error::kFileNotFound;
}

// Only the directory flag is set; every other attribute keeps its default.
DosResult<FileAttributes> MemoryDos::GetAttributes(const std::string& name) {
  const Found found = Find(name);
  if (!found.file && !found.isDirectory) return {dos_error::kFileNotFound, {}};
  FileAttributes attributes;
  attributes.directory = found.isDirectory;
  return {0, attributes};
}

DosResult<uint64_t> MemoryDos::FreeSpace() { return {0, kFreeSpace}; }

DosResult<std::vector<DirEntry>> MemoryDos::FindFiles(const std::string& directory, const std::string& mask) {
  // An empty directory means the home directory: "." resolves to it.
  const Found found = Find(directory.empty() ? "." : directory);
  if (!found.isDirectory) return {dos_error::kPathNotFound, {}};
  std::vector<DirEntry> entries;
  // Only files are listed, not subdirectories, in the map's byte-wise name order.
  const auto files = disk_->files.find(found.name.empty() ? "/" : found.Path());
  if (files == disk_->files.end()) return {0, entries};
  for (const auto& [name, file] : files->second) {
    if (!MatchesMask(name, mask)) continue;
    // The date is the last change in local time; struct tm counts years from 1900 and months from
    // 0, hence the additions.
    const time_t changed = file->changed();
    struct tm local {};
    ::localtime_r(&changed, &local);
    entries.push_back(DirEntry{name, file->size(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  }
  return {0, std::move(entries)};
}

DosResult<DosHandle> MemoryDos::OpenNullDevice() { return {0, NewHandle(nullptr, true)}; }

// Counts the standard three plus the open handles numbered below 20. Example: handles 3, 4 and 25
// give 5.
int MemoryDos::HandlesInUse() {
  int inUse = kFirstHandle;  // the standard three
  for (const auto& [handle, opening] : handles_)
    if (handle < 20) ++inUse;
  return inUse;
}

DosResult<std::unique_ptr<FileView>> MemoryDos::MapFile(DosHandle handle, size_t length) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, nullptr};
  // A zero length, or the NUL device, can't be mapped.
  if (length == 0 || !opening->file) return {dos_error::kInvalidFunction, nullptr};
  return {0, std::make_unique<MemoryView>(opening->file, length)};
}

DosResult<bool> MemoryDos::IsFileAt(DosHandle handle, const std::string& name) {
  Opening* opening = OpeningOf(handle);
  if (!opening) return {dos_error::kInvalidHandle, false};
  const Found found = Find(name);
  // This is true only for the very file object behind the handle, so a file deleted or renamed
  // away no longer answers to its old name.
  return {0, found.file != nullptr && found.file == opening->file};
}

// When Create fails, as for a missing directory or a directory name, nothing is written and
// nothing is reported.
void MemoryDos::PutFile(const std::string& name, std::string_view bytes) {
  const auto created = Create(name);
  if (!created.ok()) return;
  Write(created.value, bytes.data(), bytes.size());
  Close(created.value);
}

// Copies the whole file out; there is no value at all when the name is not a file.
std::optional<std::string> MemoryDos::FileBytes(const std::string& name) {
  const Found found = Find(name);
  if (!found.file) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(found.file->data()), found.file->size());
}

}  // namespace vx
