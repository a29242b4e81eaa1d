// Whole-operation timings, each against SQLite doing the same work in the same run, or against
// the floor of writing the same bytes. Output: one line per measure, "figure: NAME VALUE UNIT".
// Each bench is a file of its own (NAME_bench.cpp), its SQLite side apart (sqlite_*.cpp);
// bench/README.md says what each does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benches.h"

namespace {

struct Bench {
  const char* name;
  int defaultCount;  // when no N is given
  int (*run)(int count);
};

// In the order the usage line names them.
constexpr Bench kBenches[] = {
    {"journal", 500, bench::JournalBench},   {"count", 100000, bench::CountBench},
    {"engine", 100000, bench::EngineBench},  {"import", 200000, bench::ImportBench},
    {"browse", 100000, bench::BrowseBench},  {"print", 100000, bench::PrintBench},
    {"letters", 10000, bench::LettersBench}, {"mailings", 2000000, bench::MailingsBench},
    {"pdf", 1000, bench::PdfBench},          {"labels", 10000, bench::LabelsBench},
    {"editor", 10000, bench::EditorBench},   {"find", 1000000, bench::FindBench},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (what == "rss-count" && argc > 2) return bench::RssCount(argv[2]);
  for (const Bench& b : kBenches)
    if (what == b.name) return b.run(count > 0 ? count : b.defaultCount);
  std::string usage = "usage: vocatix-bench";
  for (const Bench& b : kBenches) usage += std::string(&b == kBenches ? " " : " | ") + b.name + " [N]";
  std::fprintf(stderr, "%s\n", usage.c_str());
  return 2;
}
