// What `vocatix` is asked to do on its command line: run (in the current directory or the one
// named), or only show its usage or version, which need no terminal.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string directory;  // where to run; "" for the current directory
  std::string error;      // with Error: what was wrong
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
std::string UsageText();

}  // namespace vx
