// First start in a directory without the shipped list: the installed one (the program's data
// folder) is copied in, so the program works wherever it is started.
#pragma once

#include <string>

namespace vx {

struct Program;

// Copies the shipped list's files from the data folder when the program's directory has no
// list of that name. Returns what to tell the user once, "" when nothing was done.
std::string ProvideShippedList(Program& program);

}  // namespace vx
