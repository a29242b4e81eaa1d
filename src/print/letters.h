// Main-menu item 4: one personalised letter for every printable employer selected, with the
// pauses that let the user check the first letter or feed single sheets, and a summary sheet.
#pragma once

namespace vx {

struct Program;

void PrintLetters(Program& program);

}  // namespace vx
