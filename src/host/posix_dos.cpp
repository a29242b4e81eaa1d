#include "host/posix_dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>

#include "host/private/mapped_ranges.h"

namespace vx {

uint16_t DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EROFS:
    case ETXTBSY:
      return dos_error::kAccessDenied;
    case EBADF:
      return dos_error::kInvalidHandle;
    case EINVAL:
      return dos_error::kInvalidAccess;
    case ENOSPC:
    case EDQUOT:
      return dos_error::kDiskFull;
    case EIO:
      return dos_error::kDriveNotReady;
    case EPIPE:
      return dos_error::kWriteFault;  // the reader of a pipe has gone
    default:
      return dos_error::kAccessDenied;
  }
}

namespace {

uint16_t LastError() { return DosErrorFromErrno(errno); }

// Opens without waiting (a FIFO would wait for a writer) and keeps the descriptor only for a
// regular file: the program's files are never pipes or devices, which are "access denied".
DosResult<DosHandle> OpenRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return {errno == ENOENT && (flags & O_CREAT) ? dos_error::kPathNotFound : LastError(), -1};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {dos_error::kAccessDenied, -1};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {0, fd};
}

// Writing through a handle opened for reading is "access denied" on DOS, not a bad handle.
uint16_t WriteError(int handle) {
  const int err = errno;
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) == O_RDONLY) return dos_error::kAccessDenied;
  return DosErrorFromErrno(err);
}

bool WildMatch(const char* name, const char* mask) {
  // Iterative * and ? matching, case-insensitive.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '?' ||
        (*mask != '*' && *mask &&
         (std::tolower(static_cast<unsigned char>(*mask)) == std::tolower(static_cast<unsigned char>(*name))))) {
      ++mask;
      ++name;
    } else if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == 0;
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) { return WildMatch(name.c_str(), mask.c_str()); }

PosixDos::PosixDos(std::string home) : home_(std::move(home)) {
  if (home_.empty()) home_.assign(1, '.');  // not = ".": a false g++ 12 warning at -O3
}

std::string PosixDos::Resolve(const std::string& name) const {
  std::string path = (!name.empty() && name[0] == '/') ? name : home_ + "/" + name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return path;
  const size_t slash = path.find_last_of('/');
  const std::string dir = path.substr(0, slash);
  const std::string base = path.substr(slash + 1);
  if (base.empty()) return path;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, base.c_str()) == 0) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found.empty() ? path : found;
}

// Creating can only miss a directory on the way: DOS calls that "path not found".
DosResult<DosHandle> PosixDos::Create(const std::string& name) {
  // Not truncated through O_TRUNC, which would empty a device before it is refused.
  auto created = OpenRegular(Resolve(name), O_RDWR | O_CREAT);
  if (created.ok() && ::ftruncate(created.value, 0) != 0) {
    const uint16_t error = LastError();
    ::close(created.value);
    return {error, -1};
  }
  return created;
}

DosResult<DosHandle> PosixDos::CreateNew(const std::string& name) {
  const int fd = ::open(Resolve(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) return {dos_error::kFileExists, -1};
  if (fd < 0) return {errno == ENOENT ? dos_error::kPathNotFound : LastError(), -1};
  return {0, fd};  // made just now: a regular file
}

DosResult<DosHandle> PosixDos::Open(const std::string& name, OpenMode mode) {
  const std::string path = Resolve(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {dos_error::kAccessDenied, -1};
  return OpenRegular(path, mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR);
}

uint16_t PosixDos::Close(DosHandle handle) {
  if (::close(handle) != 0) return LastError();
  const auto held = lockingHandles_.find(handle);
  if (held != lockingHandles_.end()) {
    const auto lock = locks_.find(held->second);
    if (lock != locks_.end() && --lock->second.holders == 0) {
      ::close(lock->second.fd);  // ends the host lock
      locks_.erase(lock);
    }
    lockingHandles_.erase(held);
  }
  return 0;
}

DosResult<bool> PosixDos::IsFileAt(DosHandle handle, const std::string& name) {
  struct stat open {
  }, named{};
  if (::fstat(handle, &open) != 0) return {LastError(), false};
  if (::stat(Resolve(name).c_str(), &named) != 0)
    return errno == ENOENT ? DosResult<bool>{0, false} : DosResult<bool>{LastError(), false};
  return {0, open.st_dev == named.st_dev && open.st_ino == named.st_ino};
}

uint16_t PosixDos::Lock(DosHandle handle, bool exclusive) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return LastError();
  const FileId id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (lockingHandles_.count(handle)) return 0;
  auto it = locks_.find(id);
  if (it == locks_.end()) {
    // A descriptor of its own, so that the lock outlives whichever handle asked first.
    const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return LastError();
    const int mode = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int done;
    while ((done = ::flock(fd, mode)) != 0 && errno == EINTR) {
    }
    if (done != 0) {
      const int err = errno;
      ::close(fd);
      return err == EWOULDBLOCK ? dos_error::kLockViolation : DosErrorFromErrno(err);
    }
    it = locks_.emplace(id, HeldLock{fd, exclusive, 0}).first;
  } else if (exclusive && !it->second.exclusive) {
    // This program reads the file already; now it writes as well.
    if (::flock(it->second.fd, LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? dos_error::kLockViolation : LastError();
    it->second.exclusive = true;
  }
  ++it->second.holders;
  lockingHandles_[handle] = id;
  return 0;
}

DosResult<size_t> PosixDos::Read(DosHandle handle, void* buffer, size_t count) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(handle, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {LastError(), done};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return {0, done};
}

DosResult<size_t> PosixDos::Write(DosHandle handle, const void* buffer, size_t count) {
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(handle, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {WriteError(handle), done};
    done += static_cast<size_t>(n);
  }
  return {0, done};
}

DosResult<size_t> PosixDos::WriteAt(DosHandle handle, int64_t position, const void* buffer, size_t count) {
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n =
        ::pwrite(handle, in + done, count - done, static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {WriteError(handle), done};
    done += static_cast<size_t>(n);
  }
  return {0, done};
}

DosResult<int64_t> PosixDos::Seek(DosHandle handle, int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (pos < 0) return {LastError(), -1};
  return {0, static_cast<int64_t>(pos)};
}

uint16_t PosixDos::Truncate(DosHandle handle) {
  const off_t pos = ::lseek(handle, 0, SEEK_CUR);
  if (pos < 0) return LastError();
  if (::ftruncate(handle, pos) == 0) return 0;
  return errno == EINVAL || errno == EBADF ? WriteError(handle) : LastError();
}

uint16_t PosixDos::Commit(DosHandle handle) { return ::fsync(handle) == 0 ? 0 : LastError(); }

DosResult<DosHandle> PosixDos::Duplicate(DosHandle handle) {
  const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {LastError(), -1};
  return {0, fd};
}

uint16_t PosixDos::Delete(const std::string& name) {
  const std::string path = Resolve(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dos_error::kAccessDenied;
  return ::unlink(path.c_str()) == 0 ? 0 : LastError();
}

uint16_t PosixDos::Rename(const std::string& from, const std::string& to) {
  const std::string source = Resolve(from), target = Resolve(to);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // A file system without the no-replace rename: a second name, then the first one removed.
  if (::link(source.c_str(), target.c_str()) != 0) return LastError();
  ::unlink(source.c_str());
  return 0;
}

uint16_t PosixDos::Replace(const std::string& from, const std::string& to) {
  return ::rename(Resolve(from).c_str(), Resolve(to).c_str()) == 0 ? 0 : LastError();
}

uint16_t PosixDos::CommitDirectory(const std::string& name) {
  const std::string path = Resolve(name);
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const uint16_t error = ::fsync(fd) == 0 ? 0 : LastError();
  ::close(fd);
  return error;
}

DosResult<FileAttributes> PosixDos::GetAttributes(const std::string& name) {
  const std::string path = Resolve(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {LastError(), {}};
  FileAttributes attrs;
  attrs.directory = S_ISDIR(st.st_mode);
  attrs.readOnly = ::access(path.c_str(), W_OK) != 0;
  return {0, attrs};
}

DosResult<uint64_t> PosixDos::FreeSpace() {
  struct statvfs vfs {};
  if (::statvfs(home_.c_str(), &vfs) != 0) return {LastError(), 0};
  return {0, static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize};
}

std::string PosixDos::CurrentDirectory() {
  char buffer[PATH_MAX];
  std::string path = home_;
  if (::realpath(home_.c_str(), buffer)) path = buffer;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

DosResult<std::vector<DirEntry>> PosixDos::FindFiles(const std::string& directory, const std::string& mask) {
  const std::string dir = Resolve(directory.empty() ? "." : directory);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {errno == ENOENT ? dos_error::kPathNotFound : LastError(), {}};
  std::vector<DirEntry> entries;
  while (dirent* e = ::readdir(d)) {
    if (!MatchesMask(e->d_name, mask)) continue;
    struct stat st {};
    const std::string path = dir + "/" + e->d_name;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    struct tm local {};
    ::localtime_r(&st.st_mtime, &local);
    entries.push_back(
        DirEntry{e->d_name, static_cast<uint64_t>(st.st_size), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  }
  ::closedir(d);
  return {0, std::move(entries)};
}

DosResult<DosHandle> PosixDos::OpenNullDevice() {
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd < 0) return {LastError(), -1};
  return {0, fd};
}

namespace {

// A window on a file, unmapped when the last user lets go of it. Its range is known to the
// bus-error handler while it stands (see ending_signals.h).
struct FileMapping {
  FileMapping(void* data, size_t size) : data(static_cast<const uint8_t*>(data)), size(size) {
    RememberMappedRange(data, size);
  }
  ~FileMapping() {
    ForgetMappedRange(data);
    ::munmap(const_cast<uint8_t*>(data), size);
  }
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  const uint8_t* data;
  size_t size;
};

class MappedFile : public FileView {
 public:
  explicit MappedFile(std::shared_ptr<FileMapping> mapping) : mapping_(std::move(mapping)) {}
  const uint8_t* data() const override { return mapping_->data; }
  size_t size() const override { return mapping_->size; }

 private:
  std::shared_ptr<FileMapping> mapping_;
};

// The latest windows on files, kept for the whole program after their handles close: a list
// opened again (every criteria screen does) is read through pages the host has already set up
// for the program, which on some hosts costs far more the first time than after. A kept window
// holds its file, so the pair (device, inode) cannot name another file while it is kept.
constexpr size_t kKeptMappings = 4;
using FileIdentity = std::pair<uint64_t, uint64_t>;  // device, inode
std::vector<std::pair<FileIdentity, std::shared_ptr<FileMapping>>>& KeptMappings() {
  static std::vector<std::pair<FileIdentity, std::shared_ptr<FileMapping>>> kept;  // most recent last
  return kept;
}

}  // namespace

DosResult<std::unique_ptr<FileView>> PosixDos::MapFile(DosHandle handle, size_t length) {
  struct stat st {};
  if (length == 0) return {dos_error::kInvalidFunction, nullptr};
  if (::fstat(handle, &st) != 0) return {LastError(), nullptr};
  const FileIdentity id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  auto& kept = KeptMappings();
  const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& m) { return m.first == id; });
  std::shared_ptr<FileMapping> mapping;
  if (found != kept.end()) {
    if (found->second->size >= length) mapping = found->second;
    kept.erase(found);
  }
  if (!mapping) {
    // Mapped through a new opening of the file: a window kept after the handle closes must not
    // keep the handle's own opening, and the lock that may stand on it, alive.
    const int fd = ::open(("/proc/self/fd/" + std::to_string(handle)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {LastError(), nullptr};
    void* data = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    const int err = errno;
    ::close(fd);
    if (data == MAP_FAILED) return {DosErrorFromErrno(err), nullptr};
    mapping = std::make_shared<FileMapping>(data, length);
  }
  kept.emplace_back(id, mapping);
  if (kept.size() > kKeptMappings) kept.erase(kept.begin());
  return {0, std::make_unique<MappedFile>(std::move(mapping))};
}

int PosixDos::HandlesInUse() {
  int inUse = 0;
  for (int fd = 0; fd < 20; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) ++inUse;
  return inUse;
}

}  // namespace vx
