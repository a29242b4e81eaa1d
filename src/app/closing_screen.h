#pragma once

namespace vx {

struct Program;

// The promotional screen left behind when the program ends.
void ShowClosingScreen(Program& program);

}  // namespace vx
