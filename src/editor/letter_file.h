// Letter files as the word processor reads and writes them. Reading is the letter printing's
// (CR LF or a lone LF, Ctrl-Z ends the text, UTF-8 converted to the program's character set)
// except that no line is cut, so that opening and saving never loses text. Saving writes the
// lines with CR LF through a new file renamed over the old one, after the old contents are
// kept as NAME.BAK.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace vx {

// The letter's lines; nothing, with the reason, when the file cannot be read.
std::optional<std::vector<std::string>> ReadLetterForEditing(Dos& dos, const std::string& path, std::string& why);

// "" when saved, else the reason; the file as it was stays when the reason is given.
std::string SaveLetter(Dos& dos, const std::string& path, const std::vector<std::string>& lines);

// LETTER.LET -> LETTER.BAK (the extension replaced, as DOS editors name their copies).
std::string BackupName(const std::string& path);

// A typed letter name as a file name: blanks trimmed, ".LET" added when it has another
// ending or none; "" when it cannot name one letter here (empty, a "/", a wildcard, "." or "..").
std::string LetterFileName(const std::string& typed);

}  // namespace vx
