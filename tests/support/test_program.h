// A whole program on the headless console, in a fresh directory, with a fault-injecting Dos
// and a fixed date: the fixture of the scenario tests.
#pragma once

#include "host/posix_dos.h"
#include "screen/headless.h"
#include "support/fault_dos.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "ui/program.h"

namespace vx::test {

struct TestProgram {
  explicit TestProgram(bool monochrome = false) : device(monochrome) {}

  TempDir dir;
  HeadlessDevice device;
  Console console{device};
  PosixDos posix{dir.path()};
  FaultDos dos{posix};
  FixedClock clock{Date{1992, 6, 15}};
  Program program{console, dos, clock};

  Screen& screen() { return console.screen(); }
};

}  // namespace vx::test
