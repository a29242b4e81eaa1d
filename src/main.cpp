// Wires the real terminal, the host's files and the system clock to the program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/operations.h"
#include "app/vocatix.h"
#include "host/clock.h"
#include "host/ending_signals.h"
#include "host/posix_dos.h"
#include "terminal/terminal_device.h"
#include "ui/printer_choice.h"
#include "ui/program.h"

namespace {

// The installed shipped list and manual; VOCATIX_DATA names another data folder, the manual
// then expected in the doc folder beside it, as an unpacked package has them.
void FindInstalledFiles(vx::Program& program) {
  const char* data = std::getenv("VOCATIX_DATA");
  if (data && *data) {
    program.dataFolder = data;
    program.manualFolder = std::string(data) + "/../doc/vocatix";
  } else {
    program.dataFolder = VOCATIX_DATA_DIR;
    program.manualFolder = VOCATIX_DOC_DIR;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const vx::CommandLine line = vx::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case vx::CommandLine::Action::Help:
      std::fputs(vx::UsageText().c_str(), stdout);
      return 0;
    case vx::CommandLine::Action::Version:
      std::printf("vocatix %s\n", VOCATIX_VERSION);
      return 0;
    case vx::CommandLine::Action::Error:
      std::fprintf(stderr, "vocatix: %s\n%s", line.error.c_str(), vx::UsageText().c_str());
      return 2;
    case vx::CommandLine::Action::Run:
      break;
  }
  if (!line.directory.empty() && ::chdir(line.directory.c_str()) != 0) {
    std::fprintf(stderr, "vocatix: cannot run in %s: %s\n", line.directory.c_str(), std::strerror(errno));
    return 1;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "vocatix: needs a terminal: standard input and output must be a terminal\n");
    return 1;
  }
  std::string why;
  if (!vx::TerminalDevice::CanAddressCursor(why)) {
    std::fprintf(stderr, "vocatix: needs a full-screen terminal: %s\n", why.c_str());
    return 1;
  }
  vx::TerminalDevice terminal;
  vx::SetCutShortMessage(vx::CutShortListMessage());
  try {
    vx::Console console(terminal);
    vx::PosixDos dos(".");
    vx::SystemClock clock;
    vx::Program program(console, dos, clock);
    FindInstalledFiles(program);
    vx::SetUpPrinterPorts(program, [](const char* name) { return std::getenv(name); });
    vx::InstallOperations(program);
    const int code = vx::RunVocatix(program);
    terminal.Close(program.leaveScreenBehind ? &console.screen() : nullptr);
    return code;
  } catch (const vx::ProgramEnding& ending) {
    // The program's objects are gone: every list was written back and closed on the way here.
    terminal.Close();
    vx::EndBySignal(ending.Signal());
  } catch (const std::exception& e) {
    terminal.Close();
    std::fprintf(stderr, "vocatix: %s\n", e.what());
    return 2;
  }
}
