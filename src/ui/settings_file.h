// vocatix.ini in the program's directory: the choices the program remembers between runs (the
// label sheet and envelope of item 5, the last search of the criteria screen), as "key=value"
// lines under "[section]" headings, UTF-8. Each writer changes its own keys and keeps every
// other line; the file is written whole through a renamed file, so a crash leaves the old one.
#pragma once

#include <map>
#include <string>

#include "host/dos.h"

namespace vx {

// "section.key" -> value; a missing or unreadable file holds nothing.
using Settings = std::map<std::string, std::string>;

Settings ReadSettings(Dos& dos);

// The file with `changes` set (their sections made when missing); "" when written, else why not.
std::string UpdateSettings(Dos& dos, const Settings& changes);

}  // namespace vx
