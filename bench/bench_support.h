// What the benches share: the clock and medians, a scratch folder, the employers a bench list
// is made of, the program on the headless console, and what both sides of a bench measure.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "host/clock.h"
#include "host/posix_dos.h"
#include "screen/headless.h"
#include "store/engine.h"
#include "ui/program.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values);
double MicrosSince(Clock::time_point start, int count);
double SecondsSince(Clock::time_point start);
std::string ScratchDirectory();

vx::EmployerRecord Employer(int i);
// The same with a postal address (labels and envelopes leave employers without one out).
vx::EmployerRecord EmployerWithAddress(int i);
// A new list of `count` employers, each added as the program adds one (record, then key);
// returns the time per add in microseconds.
double AddEmployers(const std::string& home, const char* list, int count, bool journaled,
                    size_t pool = vx::Engine::kDefaultFreeMemory, vx::EmployerRecord (*make)(int) = Employer);

// "figure: NAME vocatix=SECONDS sqlite=SECONDS ratio=R"
void Figure(const char* name, double ours, double theirs);

// The program on the headless console over the lists in `home`, started as the menu would.
struct HeadlessRun {
  vx::HeadlessDevice device;
  vx::Console console{device};
  vx::PosixDos dos;
  vx::FixedClock clock{vx::Date{1992, 6, 15}};
  vx::Program program{console, dos, clock};
  explicit HeadlessRun(const std::string& home);
  // The shipped list opened as the criteria screen opens it; the bench ends if it cannot be.
  void OpenShippedList();
};

// What each side of a bench measured.
struct Counted {
  double millis;
  uint32_t printable, nonPrintable;
};

struct EngineTimes {
  double build, walk, locate;
  uint64_t checksum;  // what the walk and the locates saw, so that both sides did the work
};

struct BrowseTimes {
  double down, home, end;
  int downs;
};

}  // namespace bench
