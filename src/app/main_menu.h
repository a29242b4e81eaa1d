// The main-menu loop: seven items, each handed to the operation that carries it out, until
// item 7 is chosen.
#pragma once

namespace vx {

struct Program;

void RunMainMenu(Program& program);

}  // namespace vx
