// Before letters are printed (main-menu item 4): choosing the letter file, checking that it
// fits, and the printing options (salutation, margins, date, paper).
#pragma once

#include <optional>
#include <string>

#include "print/letter_merge.h"

namespace vx {

struct Program;
class Dos;

// The directory a path entry names, with a trailing "/" ("" when it is invalid): host paths,
// "~/" for the home directory, an empty entry for the current directory, a file or mask cut
// back to its directory. Invalid: a doubled "/" or 77 characters and more.
std::optional<std::string> LetterDirectory(const std::string& entry, Dos& dos);

// The whole letter file; nothing, with the reason in plain words, when it cannot be read.
std::optional<std::string> ReadLetterBytes(Dos& dos, const std::string& path, std::string& why);

// In the letter job's first window (columns 4-77, rows 7-18). True when a letter was picked,
// read and passes the 70-column and 60-line limits.
bool ChooseLetterFile(Program& program, LetterSettings& letter);
// In the " Select Printing Options " window. True after F10 with the letter fitting.
bool EditPrintingOptions(Program& program, LetterSettings& letter);
// The page-length check with its warning; true when the letter fits.
bool CheckLetterFits(Program& program, const LetterSettings& letter);

}  // namespace vx
