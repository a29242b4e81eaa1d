// vocatix-bench mailings [N]: the browser opened twice beside a mailing record of N lines (default
// 2,000,000, about 220 MB): the first opening, which reads it, and the next, which reads only what
// is new.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "bench_support.h"
#include "benches.h"
#include "browse/browser.h"

namespace bench {
namespace {

// This process's resident memory now, in MiB.
double ResidentMib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

}  // namespace

// The browser opened twice beside a mailing record of `lines` lines (50,000 employers mailed
// again and again): the first opening reads it whole, the next only sees that it is the same.
int MailingsBench(int lines) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", 1000, false);
  {
    std::FILE* out = std::fopen((home + "/mailings.csv").c_str(), "wb");
    if (!out) {
      std::perror("fopen");
      return 1;
    }
    std::fputs("When,What,List,Company,Name,Letter,Output\r\n", out);
    for (int i = 0; i < lines; ++i)
      std::fprintf(out,
                   "2026-%02d-%02dT09:30:05,letter,CORVANTA,Company Number %d Incorporated,Firstname M. Lastname "
                   "%d,COVER%d.LET,PRINTOUT/%04d-letters.pdf\r\n",
                   1 + i % 12, 1 + i % 28, i % 50000, i % 50000, i % 7, 1 + i / 50000);
    std::fclose(out);
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(home + "/mailings.csv")) / 1e6;
  double first = 0, again = 0, held = 0;
  {
    HeadlessRun run(home);
    auto open = [&] {
      run.device.Press({vx::key::kF10, vx::key::kEsc});  // the criteria as they open; leave at once
      const auto start = Clock::now();
      vx::ViewSearchAdd(run.program);
      return SecondsSince(start);
    };
    const double before = ResidentMib();
    first = open();
    held = ResidentMib() - before;
    again = open();
  }
  std::printf("figure: mailings_first_open %.3f s (%d lines, %.0f MB; %.1f MiB held)\n", first, lines, megabytes, held);
  std::printf("figure: mailings_next_open %.4f s\n", again);
  std::filesystem::remove_all(home);
  return 0;
}

}  // namespace bench
