// vocatix-bench browse [N]: the browser on an N-employer shipped list (default 100,000), headless:
// the mean time of a Down key (walk and redraw) over the whole selection, of Home and of End, for
// region 5 (about 2 % of the employers) and for All; SQLite fetches the same rows for each move
// (the next and previous matching row after a key, through an index on it, prepared statements).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "benches.h"
#include "browse/browser.h"
#include "employer/employer_list.h"
#include "sqlite_sides.h"

namespace bench {
namespace {

// The browser itself on the headless console: Down through the whole selection, then Home
// and End, each key one pass of the browser loop (the move and the redraw).
BrowseTimes BrowseWithBrowser(const std::string& home, uint16_t option, uint16_t region, int homeEndKeys) {
  HeadlessRun run(home);
  vx::HeadlessDevice& device = run.device;
  vx::Program& program = run.program;
  run.OpenShippedList();
  program.criteria.SearchOption = option;
  program.criteria.Region = region;
  vx::Browser browser(program);
  BrowseTimes t{};
  // Down until the window stops moving: each key is timed as the loop reads the next one.
  int downs = 0;
  auto start = Clock::now();
  std::string last;
  device.OnWait([&](const vx::Screen& screen) {
    std::string shown;
    for (int row = 9; row <= 15; ++row) shown += screen.RowText(row);
    if (shown == last) {
      device.Press(27);
      return;
    }
    last = shown;
    ++downs;
    device.Press(vx::key::kDown);
  });
  start = Clock::now();
  browser.BrowseList();
  t.down = SecondsSince(start) / std::max(downs, 1);
  t.downs = downs;
  // Home and End alternately; each key's time runs from its wait to the next one.
  int presses = 0;
  double homeSeconds = 0, endSeconds = 0;
  auto previousWait = Clock::now();
  device.OnWait([&](const vx::Screen&) {
    const auto now = Clock::now();
    if (presses > 0)
      (presses % 2 ? homeSeconds : endSeconds) += std::chrono::duration<double>(now - previousWait).count();
    previousWait = now;
    if (presses++ == 2 * homeEndKeys) {
      device.Press(27);
      return;
    }
    device.Press(presses % 2 ? vx::key::kHome : vx::key::kEnd);
  });
  browser.BrowseList();
  t.home = homeSeconds / std::max(homeEndKeys, 1);
  t.end = endSeconds / std::max(homeEndKeys, 1);
  program.engine.CloseAllBlocks();
  return t;
}

}  // namespace

int BrowseBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  sqlite3* db = SqliteEmployers(home + "/browse.db", count, "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456;");
  struct Selection {
    const char* name;
    uint16_t option, region;
    std::string where;
  };
  const Selection selections[] = {{"region", 2, 5, "statenumber = 52"}, {"all", 1, 1, ""}};
  constexpr int kHomeEndKeys = 200;
  for (const Selection& s : selections) {
    const BrowseTimes ours = BrowseWithBrowser(home, s.option, s.region, kHomeEndKeys);
    const BrowseTimes theirs = BrowseWithSqlite(db, s.where, ours.downs, kHomeEndKeys);
    std::fprintf(stderr, "browse_%s: %d Down keys\n", s.name, ours.downs);
    Figure((std::string("browse_") + s.name + "_down").c_str(), ours.down, theirs.down);
    Figure((std::string("browse_") + s.name + "_home").c_str(), ours.home, theirs.home);
    Figure((std::string("browse_") + s.name + "_end").c_str(), ours.end, theirs.end);
  }
  CloseSqlite(db);
  std::filesystem::remove_all(home);
  return 0;
}

}  // namespace bench
