// The manual, PRINTME.DOC, sent to the ready printer port as it stands (from the program's
// directory, else from where it is installed), each line ending in CR LF.
#pragma once

#include <string>

namespace vx {

struct Program;

void PrintManual(Program& program);

// The manual's bytes as a printer takes them: every line end CR LF, a form feed at the end.
std::string ManualForPrinter(const std::string& text);

}  // namespace vx
