// The command line of vocatix: a directory to run in, or --help / --version alone.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Each case runs the parser on its arguments; the directory is checked only for Run, and an error
// text must be present exactly for Error cases.
TEST(ProgramCommandLine, ActionsAndDirectory) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string> arguments;
    A action;
    std::string directory;
  };
  // A later --version wins over a directory; after -- an option-like argument is taken as the
  // directory.
  const Case cases[] = {
      {{}, A::Run, ""},
      {{"jobs"}, A::Run, "jobs"},
      {{"/tmp/my jobs"}, A::Run, "/tmp/my jobs"},
      {{"--help"}, A::Help, ""},
      {{"-h"}, A::Help, ""},
      {{"--version"}, A::Version, ""},
      {{"jobs", "--version"}, A::Version, ""},
      {{"--", "--help"}, A::Run, "--help"},  // a directory of that name
      {{"--colour"}, A::Error, ""},
      {{"-x"}, A::Error, ""},
      {{"one", "two"}, A::Error, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The arguments joined by blanks name the failing case in the trace.
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    if (c.action == A::Run) {
      EXPECT_EQ(line.directory, c.directory);
    }
    EXPECT_EQ(line.error.empty(), c.action != A::Error);
  }
}

TEST(ProgramCommandLine, UsageNamesTheDirectoryTheOptionsAndTheDataFolder) {
  // Each listed fragment must appear somewhere in the usage text; the streamed part names the one
  // missing.
  const std::string usage = UsageText();
  for (const char* part : {"vocatix [DIR]", "--help", "--version", "VOCATIX_DATA", "VOCATIX_LPT1", "F1"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace vx
