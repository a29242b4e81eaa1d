// vocatix-bench import [N]: a journaled vocatix-lists import of an N-row CSV (default 200,000) in a
// child process: time and peak memory; then SQLite importing the same rows (parsed, sixteen text
// columns, company index) in one transaction, synchronous=FULL: "figure: import_vs_sqlite vocatix=S
// sqlite=S ratio=R".

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "list_tool/commands.h"
#include "sqlite_sides.h"

namespace bench {
namespace {

// One journaled import of the CSV into a new jobfile2, in a child process: its seconds and
// peak resident memory; nothing when it failed.
std::optional<std::pair<double, double>> ImportOnce(const std::string& home) {
  std::filesystem::remove(home + "/jobfile2.DAT");
  std::filesystem::remove(home + "/jobfile2.IX");
  std::filesystem::remove(home + "/jobfile2.DIA");
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    vx::PosixDos dos(home);
    std::ostringstream out, err;
    ::_exit(vx::list_tool::Import(dos, "jobfile2", home + "/rows.csv", {}, out, err));
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const double seconds = SecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::make_pair(seconds, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

}  // namespace

// Both sides three times, taking turns, so that a busy moment of the disk falls on one run of
// one side and not on the figure: the medians are compared.
int ImportBench(int rows) {
  const std::string home = ScratchDirectory();
  {
    std::ostringstream out, err;
    if (vx::list_tool::Sample(rows, 1992, home + "/rows.csv", out, err) != 0) return 1;
  }
  std::vector<double> ours, theirs;
  double peak = 0;
  for (int run = 0; run < 3; ++run) {
    const auto imported = ImportOnce(home);
    if (!imported) {
      std::filesystem::remove_all(home);
      return 1;
    }
    ours.push_back(imported->first);
    peak = std::max(peak, imported->second);
    std::filesystem::remove(home + "/import.db");
    theirs.push_back(SqliteImport(home, home + "/rows.csv"));
  }
  std::filesystem::remove_all(home);
  const double seconds = Median(ours), sqlite = Median(theirs);
  std::printf("figure: import_journaled rows=%d seconds=%.2f per_row_us=%.1f peak_rss_mib=%.1f\n", rows, seconds,
              seconds * 1e6 / rows, peak);
  std::printf("figure: import_vs_sqlite vocatix=%.2f sqlite=%.2f ratio=%.2f\n", seconds, sqlite, seconds / sqlite);
  return 0;
}

}  // namespace bench
