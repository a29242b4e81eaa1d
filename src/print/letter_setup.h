// Before letters are printed (main-menu item 4): choosing the letter file, checking that it
// fits, and the printing options (salutation, margins, date, paper).
#pragma once

#include "print/letter_merge.h"

namespace vx {

struct Program;

// In the letter job's first window (columns 4-77, rows 7-18). True when a letter was picked,
// read and passes the 70-column and 60-line limits.
bool ChooseLetterFile(Program& program, LetterSettings& letter);
// In the " Select Printing Options " window. True after F10 with the letter fitting.
bool EditPrintingOptions(Program& program, LetterSettings& letter);
// The page-length check with its warning; true when the letter fits.
bool CheckLetterFits(Program& program, const LetterSettings& letter);

}  // namespace vx
