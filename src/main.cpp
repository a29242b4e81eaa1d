// Wires the real terminal, the host's files and the system clock to the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/operations.h"
#include "app/vocatix.h"
#include "host/clock.h"
#include "host/ending_signals.h"
#include "host/posix_dos.h"
#include "screen/terminal/terminal_device.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--version") {
    std::printf("vocatix %s\n", VOCATIX_VERSION);
    return 0;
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
    program.printers =
        vx::PortsFromEnvironment(dos.CurrentDirectory(), [](const char* name) { return std::getenv(name); });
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
