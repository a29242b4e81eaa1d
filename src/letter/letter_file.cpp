/*
 * Locates, reads, names and saves letter files on top of the text_file helpers. ReadLetterBytes
 * refuses directories and turns DOS errors into words. ReadLetterForEditing splits those bytes
 * into lines and caps each line's length. SaveLetter copies the current file to its backup name
 * before WriteTextLines replaces it. LetterDirectory and LetterFileName turn typed entries into a
 * directory and a file name.
 */
#include "letter/letter_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "employer/employer.h"
#include "host/text_file.h"

namespace vx {

std::optional<std::string> ReadLetterBytes(Dos& dos, const std::string& path, std::string& why) {
  const auto attrs = dos.GetAttributes(path);
  // A failed attribute query is no error here: the read below then reports why the path cannot be
  // opened.
  if (attrs.ok() && attrs.value.directory) {
    why = "it is a directory, not a letter";
    return std::nullopt;
  }
  std::string bytes;
  if (const uint16_t error = ReadFileBytes(dos, path, bytes)) {
    why = DosErrorText(error);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> LetterDirectory(const std::string& typed, Dos& dos) {
  std::string entry = TrimTrailingBlanks(typed);
  // The current directory gets a trailing slash unless it is the root, which already ends in one.
  if (entry.empty()) return dos.CurrentDirectory() == "/" ? "/" : dos.CurrentDirectory() + "/";
  if (entry.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    // Without HOME, "~/x" becomes "/x".
    entry = std::string(home ? home : "") + entry.substr(1);
  }
  if (entry.size() >= static_cast<size_t>(kLongestLetterPath) || entry.find("//") != std::string::npos)
    return std::nullopt;
  if (entry.back() == '/') return entry;
  const size_t slash = entry.find_last_of('/');
  const std::string last = slash == std::string::npos ? entry : entry.substr(slash + 1);
  if (last == "." || last == "..") return entry + "/";
  const auto attrs = dos.GetAttributes(entry);
  if (attrs.ok() && attrs.value.directory) return entry + "/";
  // A file or a mask: its directory.
  if (slash == std::string::npos) return LetterDirectory("", dos);
  return entry.substr(0, slash + 1);
}

std::optional<LetterForEditing> ReadLetterForEditing(Dos& dos, const std::string& path, std::string& why) {
  const auto bytes = ReadLetterBytes(dos, path, why);
  if (!bytes) return std::nullopt;
  LetterForEditing letter{SplitTextLines(*bytes)};
  for (std::string& line : letter.lines) {
    if (line.size() <= kLongestEditedLine) continue;
    line.resize(kLongestEditedLine);
    // shrink_to_fit gives back the memory past the cut, not just the length.
    line.shrink_to_fit();
    ++letter.linesCut;
  }
  return letter;
}

std::string BackupName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot inside a directory name or right after the last slash starts no extension: "/a.b/LETTER"
  // gives "/a.b/LETTER.BAK" and "/x/.rc" gives "/x/.rc.BAK".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + ".BAK";
}

std::string SaveLetter(Dos& dos, const std::string& path, const std::vector<std::string>& lines) {
  std::string old;
  const uint16_t read = ReadFileBytes(dos, path, old);
  // A missing letter is a new one, so no backup is made and the write goes ahead. Any other read
  // error stops the save before anything is written.
  if (read == 0) {
    if (std::string why = WriteFileBytes(dos, BackupName(path), old); !why.empty())
      return "the copy " + BackupName(path) + " could not be written: " + why;
  } else if (read != dos_error::kFileNotFound) {
    return "the letter as it was could not be read: " + DosErrorText(read);
  }
  return WriteTextLines(dos, path, lines);
}

std::string LetterFileName(const std::string& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (name.find_first_of("/*?") != std::string::npos || name == "." || name == "..") return "";
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The ending is compared without regard to case, so "memo.let" stays as typed while "memo.txt"
  // becomes "memo.txt.LET".
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".LET") != 0) name += ".LET";
  return name;
}

}  // namespace vx
