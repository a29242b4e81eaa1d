// Opening, creating and closing the two employer lists: the shipped list jobfile1 (never
// journaled, never created here) and the additional list jobfile2 (journaled, created on
// request). Messages go into the window on the screen (the criteria window).
#pragma once

namespace vx {

struct Program;

bool OpenShippedList(Program& program);
bool OpenAdditionalList(Program& program);
// Each reports its own failure (error, meaning, what to do) and then returns false.
[[nodiscard]] bool CreateAdditionalList(Program& program);
[[nodiscard]] bool CloseList(Program& program);  // callers follow it with CloseAllBlocks
// CloseList, then CloseAllBlocks: how every operation that obtained the list ends.
bool CloseListAndBlocks(Program& program);

}  // namespace vx
