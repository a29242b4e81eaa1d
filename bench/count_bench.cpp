// vocatix-bench count [N]: counting an N-employer shipped list (default 100,000) by region and by
// job function with the counting walk, against one SQLite query with the same predicates over the
// same data.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "employer/employer_list.h"
#include "lists/count_summary.h"
#include "lists/matching.h"
#include "sqlite_sides.h"
#include "ui/conventions.h"

namespace bench {
namespace {

// The counting walk of the criteria screen, on the headless console.
Counted CountWithWalk(const std::string& home, uint16_t option, uint16_t region, uint16_t function) {
  HeadlessRun run(home);
  vx::HeadlessDevice& device = run.device;
  vx::Console& console = run.console;
  vx::Program& program = run.program;
  run.OpenShippedList();
  program.criteria.SearchOption = option;
  program.criteria.Region = region;
  program.criteria.JobFunction = function;
  vx::MessageWindow window(console.screen(), vx::kStandardMessageWindow, " Count ");
  device.PressAtWait(13);
  const auto start = Clock::now();
  vx::CountSelection(program);
  const double millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {millis, program.criteria.PrintableCount, program.criteria.NonPrintableCount};
}

// The program's anonymous memory now (RssAnon of /proc/self/status), in KiB.
long RssAnonKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  return -1;
}

}  // namespace

// `vocatix-bench rss-count DIR`, run by `count` in a process of its own: the peak of the
// anonymous memory while the criteria screen counts the list in DIR by region (sampled every
// millisecond), in KiB on standard output.
int RssCount(const std::string& home) {
  std::atomic<bool> counting{true};
  std::atomic<long> peak{RssAnonKib()};
  std::thread sampler([&] {
    while (counting) {
      peak = std::max(peak.load(), RssAnonKib());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  CountWithWalk(home, 2, 2, 1);
  peak = std::max(peak.load(), RssAnonKib());
  counting = false;
  sampler.join();
  std::printf("%ld\n", peak.load());
  return 0;
}

int CountBench(int count) {
  // VOCATIX_BENCH_KEEP=DIR keeps the lists in DIR and uses them again (for profiling runs).
  const char* keep = std::getenv("VOCATIX_BENCH_KEEP");
  const std::string home = keep ? keep : ScratchDirectory();
  const bool built = keep && std::filesystem::exists(home + "/bench.db");
  if (keep) std::filesystem::create_directories(home);
  if (!built) AddEmployers(home, "jobfile1", count, false);  // the shipped list, not journaled
  sqlite3* db = built ? OpenSqliteEmployers(home + "/bench.db") : SqliteEmployers(home + "/bench.db", count, "");
  if (built && !db) return 1;

  // Region 2 (the Mid-West) and job function 2 (C), the same predicates in both.
  std::string midWest;
  for (int s = 1; s <= vx::kStateCount; ++s) {
    if (!vx::RegionStates[1].test(static_cast<size_t>(s))) continue;
    if (!midWest.empty()) midWest += ',';
    midWest += std::to_string(s);
  }
  struct Query {
    const char* name;
    uint16_t option, region, function;
    std::string where;
  };
  const Query queries[] = {{"region", 2, 2, 1, "statenumber IN (" + midWest + ")"},
                           {"job_function", 3, 1, 2, "instr(jobfunctions, 'C') > 0"}};
  for (const Query& q : queries) {
    CountWithWalk(home, q.option, q.region, q.function);  // warm the caches alike
    CountWithSqlite(db, q.where);
    // Five of each, taken in turn; the medians are reported (one run can be far off on a
    // shared machine).
    std::vector<Counted> ourRuns, theirRuns;
    for (int run = 0; run < 5; ++run) {
      ourRuns.push_back(CountWithWalk(home, q.option, q.region, q.function));
      theirRuns.push_back(CountWithSqlite(db, q.where));
    }
    const auto median = [](std::vector<Counted> runs) {
      std::sort(runs.begin(), runs.end(), [](const Counted& a, const Counted& b) { return a.millis < b.millis; });
      return runs[runs.size() / 2];
    };
    const Counted ours = median(ourRuns);
    const Counted theirs = median(theirRuns);
    if (ours.printable != theirs.printable || ours.nonPrintable != theirs.nonPrintable) {
      std::fprintf(stderr, "counts differ: %u/%u against %u/%u\n", ours.printable, ours.nonPrintable, theirs.printable,
                   theirs.nonPrintable);
      return 1;
    }
    std::printf("figure: count_%s_walk %.1f ms\n", q.name, ours.millis);
    std::printf("figure: count_%s_sqlite %.1f ms\n", q.name, theirs.millis);
    std::printf("figure: count_%s_vs_sqlite %.2f ratio\n", q.name, ours.millis / theirs.millis);
  }
  CloseSqlite(db);
  // The peak of the program's own memory during a count, in a fresh process.
  if (FILE* child = ::popen(("/proc/" + std::to_string(::getpid()) + "/exe rss-count '" + home + "'").c_str(), "r")) {
    long kib = -1;
    if (std::fscanf(child, "%ld", &kib) == 1 && kib >= 0)
      std::printf("figure: count_rss_anon_mib %.1f\n", kib / 1024.0);
    ::pclose(child);
  }
  if (!keep) std::filesystem::remove_all(home);
  return 0;
}

}  // namespace bench
