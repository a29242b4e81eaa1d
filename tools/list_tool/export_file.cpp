#include "list_tool/export_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vx::list_tool {
namespace {

// Every byte of `text` to an open descriptor.
bool WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

bool WriteThrough(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  return ::close(fd) == 0 && written;
}

// The file a target names, as an absolute name: the Dos takes relative names from the list's
// directory, the command line from the one it runs in. A link is followed to its file.
std::string FileNamed(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// The name of another file the Dos would take for `name`, which it finds without regard to
// case (out.csv for Out.csv): writing there would replace that file. "" when there is none, or
// when a file has the name itself.
std::string OtherFileAnswering(Dos& dos, const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const std::string directory = slash == 0 ? "/" : name.substr(0, slash), base = name.substr(slash + 1);
  const auto found = dos.FindFiles(directory, base);
  if (!found.ok()) return "";
  std::string other;
  for (const DirEntry& entry : found.value) {
    if (entry.name == base) return "";
    if (::strcasecmp(entry.name.c_str(), base.c_str()) == 0) other = entry.name;
  }
  return other;
}

}  // namespace

bool WriteExportFile(Dos& dos, const std::string& path, const std::string& text, std::string& why) {
  if (path == "-") return WriteAll(STDOUT_FILENO, text);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return WriteThrough(path, text);
  const std::string target = FileNamed(path), temporary = target + ".part";
  for (const std::string& name : {target, temporary}) {
    const std::string other = OtherFileAnswering(dos, name);
    if (!other.empty()) {
      why = other + " is there, a name that differs from " + name.substr(name.find_last_of('/') + 1) +
            " only in case; give another name";
      return false;
    }
  }
  const auto created = dos.Create(temporary);
  if (!created.ok()) return false;
  const auto written = dos.Write(created.value, text.data(), text.size());
  const bool whole = written.ok() && written.value == text.size() && dos.Commit(created.value) == 0;
  if (dos.Close(created.value) == 0 && whole && dos.Replace(temporary, target) == 0) return true;
  dos.Delete(temporary);
  return false;
}

}  // namespace vx::list_tool
