// The options of the last letters run (salutation, margins, paper), for F5 on item 4's options
// form: kept in vocatix.ini when the form is accepted, so that they outlast the program's run.
// A run with the defaults when nothing is kept leaves nothing (the form opens with them anyway).
#pragma once

#include "print/letter_merge.h"

namespace vx {

struct Program;

// "" when kept (or nothing changed), else why not (only the convenience is lost).
std::string KeepLetterOptions(Program& program, const LetterSettings& letter);
// The kept options set in `letter` (its date and letter stay); false, and `letter` as it was,
// when none are kept or what is kept is not a set of options the form takes.
bool RecallLetterOptions(Program& program, LetterSettings& letter);

}  // namespace vx
