// The printer ports and the paper of the program: set at start-up from the environment and from
// what the printer set-up kept in vocatix.ini, and changed by the set-up while the program runs.
#pragma once

#include <functional>
#include <string>

namespace vx {

struct Program;

// VOCATIX_LPT1 ... VOCATIX_LPT3 and PAPERSIZE (read by `variable`, null when unset) first, then
// the set-up's destination of LPT1 and its paper, then the defaults (pdf:PRINTOUT, the host's
// paper).
void SetUpPrinterPorts(Program& program, const std::function<const char*(const char*)>& variable);

// The set-up's choices, each from now on and at the next start: LPT1 goes to `destination`
// ("cups:office"); PDF pages are on `paper` ("a4"; "" the host's). "" when it is kept in
// vocatix.ini, else why not (it holds for this run all the same). Only the choice made is
// written: what the environment set stays out of the file.
std::string KeepPrinterDestination(Program& program, const std::string& destination);
std::string KeepPaper(Program& program, const std::string& paper);

}  // namespace vx
