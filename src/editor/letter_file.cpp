/*
 * Reads a letter's lines for editing, names its backup copy, saves it, and turns a typed name into
 * a letter file name. SaveLetter first reads the file as it stands and writes those bytes under
 * the backup name; only then are the new lines written. A missing file skips the copy, and any
 * other read failure stops the save.
 */
#include "editor/letter_file.h"

#include <algorithm>
#include <cctype>

#include "platform/text_file.h"
#include "print/letter_setup.h"

namespace vx {

std::optional<std::vector<std::string>> ReadLetterForEditing(Dos& dos, const std::string& path, std::string& why) {
  const auto bytes = ReadLetterBytes(dos, path, why);
  if (!bytes) return std::nullopt;
  return SplitTextLines(*bytes);
}

std::string BackupName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash and not right after it, so "A/.X" gives "A/.X.BAK".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + ".BAK";
}

std::string SaveLetter(Dos& dos, const std::string& path, const std::vector<std::string>& lines) {
  std::string old;
  const uint16_t read = ReadFileBytes(dos, path, old);
  // Zero means the old contents were read.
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
  // The check is case-blind, so "memo.let" stays as typed, while "memo.txt" becomes
  // "memo.txt.LET".
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".LET") != 0) name += ".LET";
  return name;
}

}  // namespace vx
