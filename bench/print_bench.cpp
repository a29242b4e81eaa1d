// vocatix-bench print [N]: the employer list of an N-employer shipped list (default 100,000)
// printed to a dir: port, headless, against the floor: the same bytes written to the same file
// system by one buffered write loop and synced once, as the job's file is. "figure: print_list
// vocatix=S floor=S ratio=R".

#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "print/employer_list_printout.h"
#include "printers/printer_ports.h"
#include "write_floor.h"

namespace bench {

int PrintBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  std::vector<double> ours;
  for (int run = 0; run < 3; ++run) {  // each job a file of its own: 0001, 0002, 0003
    HeadlessRun headless(home);
    vx::HeadlessDevice& device = headless.device;
    vx::Program& program = headless.program;
    program.printers.port[0] = vx::PortFor("dir:PRINTOUT", home);
    device.PressAtWait(vx::key::kF10);     // the criteria as they open
    device.PressAtWait(vx::key::kReturn);  // the ready prompt
    device.PressAtWait(vx::key::kReturn);  // where the printout is
    const auto start = Clock::now();
    vx::PrintEmployerList(program);
    ours.push_back(SecondsSince(start));
  }
  const bool printed = PrintAgainstFloor("print_list", home + "/PRINTOUT/0001-list.prn", ours);
  std::filesystem::remove_all(home);
  return printed ? 0 : 1;
}

}  // namespace bench
