/*
 * Runs a command through the shell and returns all it printed, or nothing if it could not start.
 */
#include "support/command_output.h"

#include <cstdio>

namespace vx::test {

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace vx::test
