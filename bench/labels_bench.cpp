// vocatix-bench labels [N]: item 5's address labels for an N-employer list (default 10,000) to a
// pdf: port on Avery 5160 sheets, headless, the whole job: "figure: labels_pdf MS ms/page (P
// pages)".

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "benches.h"
#include "print/labels_and_envelopes.h"
#include "printers/printer_ports.h"

namespace bench {
namespace {

// The number of pages pdfinfo finds in a PDF; 0 when it finds none.
int PdfPageCount(const std::string& pdf) {
  const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
  FILE* info = ::popen(command.c_str(), "r");
  if (!info) return 0;
  int pages = 0;
  char line[256];
  while (std::fgets(line, sizeof line, info))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  ::pclose(info);
  return pages;
}

}  // namespace

// Item 5, option 2 (employers' address labels) for an N-employer list to a pdf: port on Letter
// paper, headless, with the sheet offered first (Avery 5160): the whole job, from the walk of
// the list to the PDF written, per sheet printed.
int LabelsBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false, vx::Engine::kDefaultFreeMemory, EmployerWithAddress);
  ::setenv("PAPERSIZE", "letter", 1);
  double seconds = 0;
  {
    HeadlessRun run(home);
    vx::HeadlessDevice& device = run.device;
    run.program.printers.port[0] = vx::PortFor("pdf:PRINTOUT", home);
    device.Type("2");
    // The advice, the list dialog, the printer ready, the sheet and its first label as offered,
    // no sample, where the printout is.
    for (vx::KeyCode k : {vx::key::kReturn, vx::key::kF10, vx::key::kReturn, vx::key::kReturn, vx::key::kReturn,
                          vx::KeyCode{'n'}, vx::key::kReturn})
      device.PressAtWait(k);
    const auto start = Clock::now();
    vx::PrintLabelsAndEnvelopes(run.program);
    seconds = SecondsSince(start);
  }
  const std::string pdf = home + "/PRINTOUT/0001-labels.pdf";
  const int pages = PdfPageCount(pdf);
  std::filesystem::remove_all(home);
  if (pages <= 0) {
    std::fprintf(stderr, "labels: no PDF of label sheets was made\n");
    return 1;
  }
  std::printf("figure: labels_pdf %.3f ms/page (%d pages)\n", seconds * 1000 / pages, pages);
  return 0;
}

}  // namespace bench
