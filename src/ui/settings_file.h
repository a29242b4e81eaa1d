// vocatix.ini in the program's directory: the choices the program remembers between runs (the
// label sheet and envelope of item 5, the last search of the criteria screen, the printer and
// its paper, the options of the last letters), as "key=value" lines under "[section]"
// headings. Values are UTF-8, read and written as they stand; a person may edit the file, so
// each writer changes its own keys and keeps every other byte (lines of its own, a Ctrl-Z,
// characters the program cannot show). The file is written whole through a renamed file, so a
// crash leaves the old one.
#pragma once

#include <map>
#include <string>

#include "host/dos.h"

namespace vx {

// "section.key" -> value (UTF-8); a missing or unreadable file holds nothing.
using Settings = std::map<std::string, std::string>;

Settings ReadSettings(Dos& dos);

// The file with `changes` set (their sections made when missing); "" when written, else why not.
// A file that is there but cannot be read is left alone (its lines would be lost).
std::string UpdateSettings(Dos& dos, const Settings& changes);

// A value as the program's characters (CP437), and back: for texts the program shows or holds
// (a company name, a salutation). A value that is not UTF-8 is taken as CP437 as it stands.
std::string SettingAsCp437(const std::string& value);
std::string Cp437AsSetting(const std::string& text);

}  // namespace vx
