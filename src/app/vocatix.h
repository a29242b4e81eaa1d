// The program's main routine, on whatever console, file services and clock it is given.
#pragma once

#include <string>

namespace vx {

struct Program;

// Runs the program from the title screen to the closing screen; returns the exit code. An
// ending signal taken up at a key wait leaves as ProgramEnding, every list closed.
int RunVocatix(Program& program);

// What the program says when a list file was cut short under it by another program.
std::string CutShortListMessage();

}  // namespace vx
