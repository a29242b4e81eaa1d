// Text files a person edits with any editor (the return address, letters): read the DOS way
// and the Linux way alike, written the DOS way.
//
// Reading: a line ends at CR LF or at a lone LF; a Ctrl-Z ends the text. A file that is valid
// UTF-8 and holds non-ASCII characters is converted to CP437 (a character CP437 lacks becomes
// "?"); anything else is taken as CP437 bytes as they stand.
// Writing: each line followed by CR LF, into a new file that is flushed and then renamed over
// the old one, so that an interrupted write never leaves half a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/dos.h"

namespace vx {

// The whole file into `bytes`: 0, or the DOS error that stopped the reading.
uint16_t ReadFileBytes(Dos& dos, const std::string& name, std::string& bytes);

// The file's lines; nothing when it does not exist or cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(Dos& dos, const std::string& name);

// The lines as a CP437 text, as ReadTextLines takes a file's bytes apart.
std::vector<std::string> SplitTextLines(const std::string& bytes);

// "" when written, else the reason in plain words.
std::string WriteTextLines(Dos& dos, const std::string& name, const std::vector<std::string>& lines);
// The bytes as the whole new contents of the file, the same way.
std::string WriteFileBytes(Dos& dos, const std::string& name, const std::string& bytes);

// A DOS error code in plain words ("the disk is full").
std::string DosErrorText(uint16_t error);

}  // namespace vx
