// The program's main routine, on whatever console, file services and clock it is given.
#pragma once

namespace vx {

struct Program;

// Runs the program from the title screen to the closing screen; returns the exit code.
int RunVocatix(Program& program);

}  // namespace vx
