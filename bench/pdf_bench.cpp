// vocatix-bench pdf [N]: N letter pages (default 1,000) rendered to a PDF: milliseconds per page.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "bench_support.h"
#include "benches.h"
#include "printers/page_renderer.h"

namespace bench {

int PdfBench(int pages) {
  const std::string home = ScratchDirectory();
  // A letter page as item 4 prints it: the sample letter's text under a heading.
  std::string page;
  for (int i = 0; i < 5; ++i) page += "\r\n";
  page +=
      "     Mr. Alex N. Kowalczyk\r\n     Talent Acquisition Lead\r\n     Nimbus Beacon Media\r\n"
      "     1446 Commerce Drive\r\n     Marlow, AK 62940\r\n\r\n\r\n\r\n     June 15, 1992\r\n\r\n\r\n\r\n"
      "     Dear Mr. Kowalczyk:\r\n\r\n\r\n";
  for (const std::string& line : vx::SampleLetterLines()) page += "     " + line + "\r\n";
  page += "\x0C";
  std::string job;
  for (int i = 0; i < pages; ++i) job += page;
  const auto start = Clock::now();
  const std::string failure = vx::RenderPdf(job, home + "/bench.pdf", vx::PaperSize{});
  const double seconds = SecondsSince(start);
  std::filesystem::remove_all(home);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::printf("figure: pdf_page %.3f ms/page (%d pages)\n", seconds * 1000 / pages, pages);
  return 0;
}

}  // namespace bench
