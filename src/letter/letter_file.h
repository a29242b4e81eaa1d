// Letter files: where they are, how they are read, named and saved. Letter printing and the
// word processor read the same bytes (CR LF or a lone LF, Ctrl-Z ends the text, UTF-8
// converted to the program's character set); the word processor cuts no line of a sane length,
// so that opening and saving a letter never loses text. Saving writes the lines with CR LF through a new file renamed
// over the old one, after the old contents are kept as NAME.BAK.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/dos.h"

namespace vx {

constexpr int kLongestLetterPath = 77;  // a path entry this long or longer is invalid

// The directory a path entry names, with a trailing "/"; nothing when it is invalid: host
// paths, "~/" for the home directory, an empty entry for the current directory, a file or mask
// cut back to its directory. Invalid: a doubled "/" or kLongestLetterPath characters and more.
std::optional<std::string> LetterDirectory(const std::string& entry, Dos& dos);

// The whole letter file; nothing, with the reason in plain words, when it cannot be read.
std::optional<std::string> ReadLetterBytes(Dos& dos, const std::string& path, std::string& why);

// The longest line the word processor takes from a file, a paragraph of some 1,500 words: what
// passes it is no letter's line (a file of another kind, say), and would only cost memory.
constexpr size_t kLongestEditedLine = 10'000;

struct LetterForEditing {
  std::vector<std::string> lines;
  size_t linesCut = 0;  // lines that were longer than kLongestEditedLine, cut at it
};

// The letter's lines, each cut at kLongestEditedLine; nothing, with the reason, when the file
// cannot be read.
std::optional<LetterForEditing> ReadLetterForEditing(Dos& dos, const std::string& path, std::string& why);

// "" when saved, else the reason; the file as it was stays when the reason is given.
std::string SaveLetter(Dos& dos, const std::string& path, const std::vector<std::string>& lines);

// LETTER.LET -> LETTER.BAK (the extension replaced, as DOS editors name their copies).
std::string BackupName(const std::string& path);

// A typed letter name as a file name: blanks trimmed, ".LET" added when it has another
// ending or none; "" when it cannot name one letter here (empty, a "/", a wildcard, "." or "..").
std::string LetterFileName(const std::string& typed);

}  // namespace vx
