// Main-menu item 2: the selected employers as a paper list, five to a page, locked ones too.
#pragma once

#include <string>

namespace vx {

struct Program;
struct EmployerRecord;

void PrintEmployerList(Program& program);
// The printing half, with the list open and the job window on the screen.
void PrintListPages(Program& program);

// The eleven lines of one employer's entry, each ending in CR LF, appended to `out` (a long
// list allocates nothing per employer).
void AppendListEntry(const EmployerRecord& record, std::string& out);

}  // namespace vx
