// Opening, creating and closing the two employer lists: the shipped list jobfile1 (never
// journaled, never created here) and the additional list jobfile2 (journaled, created on
// request). Messages go into the window on the screen (the criteria window).
#pragma once

namespace vx {

struct Program;

bool OpenShippedList(Program& program);
bool OpenAdditionalList(Program& program);
void CreateAdditionalList(Program& program);
void CloseList(Program& program);  // callers follow it with CloseAllBlocks

}  // namespace vx
