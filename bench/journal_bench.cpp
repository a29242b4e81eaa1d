// vocatix-bench journal [N]: N journaled adds (record + key, one by one), default 500, against N
// SQLite inserts, one transaction each, synchronous=FULL.

#include <cstdio>
#include <filesystem>

#include "bench_support.h"
#include "benches.h"
#include "sqlite_sides.h"

namespace bench {

int JournalBench(int count) {
  const std::string home = ScratchDirectory();
  const double ours = AddEmployers(home, "jobfile2", count, true);
  const double theirs = SqliteInserts(home, count);
  std::filesystem::remove_all(home);
  std::printf("figure: journal_add %.1f us/op\n", ours);
  std::printf("figure: sqlite_insert_full_sync %.1f us/op\n", theirs);
  std::printf("figure: journal_add_vs_sqlite %.2f ratio\n", ours / theirs);
  return 0;
}

}  // namespace bench
