// vocatix-bench find [N]: the browser's find of a text no employer holds on an N-employer shipped
// list (default 1,000,000), headless, from "/" and the text to "Not found", against SQLite's LIKE
// '%text%' over the same six columns: "figure: find_miss vocatix=S sqlite=S ratio=R".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "browse/browser.h"
#include "employer/employer_list.h"
#include "sqlite_sides.h"

namespace bench {
namespace {

const char* const kMiss = "qzxv";  // no employer holds it, and no company begins with it

// Employer() with the other four fields a find looks at filled in, as a real list has them.
vx::EmployerRecord FindEmployer(int i) {
  vx::EmployerRecord r = Employer(i);
  r.FirstName = "First" + std::to_string(i % 997);
  r.Title = "Manager " + std::to_string(i % 89) + " of Sales";
  r.Address1 = std::to_string(i % 9000 + 100) + " Main Street";
  r.Address2 = "Springfield " + r.State + " " + std::to_string(10000 + i % 89999);
  return r;
}

}  // namespace

int FindBench(int count) {
  const std::string home = ScratchDirectory();
  {
    vx::PosixDos dos(home);
    vx::Engine engine(dos);
    engine.StartEngine(30000, 0);
    vx::FileBlock* block = nullptr;
    if (!vx::CreateEmployerList(engine, "jobfile1").ok() ||
        !vx::OpenEmployerList(engine, block, "jobfile1", false, false).ok())
      return 1;
    for (int i = 0; i < count; ++i) {
      int32_t number = 0;
      if (!vx::AddEmployer(engine, block, FindEmployer(i), number).ok()) return 1;
    }
    engine.CloseBlock(block);
  }
  std::vector<double> ourRuns, theirRuns;
  {
    SqliteFind theirs(home + "/find.db", count, FindEmployer, kMiss);

    // The browser: "/", the text, Return; the find runs from that wait to the next, where
    // "Not found" waits for Return; then Esc.
    const auto ours = [&] {
      HeadlessRun run(home);
      vx::Program& program = run.program;
      if (!vx::OpenEmployerList(program.engine, program.listBlock, "jobfile1", false, false).ok()) std::exit(1);
      std::vector<Clock::time_point> waits;
      bool notFound = false;
      run.device.OnWait([&](const vx::Screen& screen) {
        waits.push_back(Clock::now());
        if (screen.Dump().find("Not found") != std::string::npos) notFound = true;
      });
      run.device.Type(std::string("/") + kMiss + "\r");
      // Keys typed before the find ends would reach its polls (and Esc would stop it).
      run.device.PressAtWait(13);
      run.device.PressAtWait(27);
      {
        vx::Browser browser(program);
        browser.BrowseList();
      }
      program.engine.CloseAllBlocks();
      const size_t returnWait = 1 + std::strlen(kMiss) + 1;  // "/", the letters, then Return
      if (!notFound || waits.size() <= returnWait) {
        std::fprintf(stderr, "the find did not end at \"Not found\"\n");
        std::exit(1);
      }
      return std::chrono::duration<double>(waits[returnWait] - waits[returnWait - 1]).count();
    };
    ours();  // warm the caches alike
    theirs.Miss();
    // Five of each, in turn; the medians are reported.
    for (int run = 0; run < 5; ++run) {
      ourRuns.push_back(ours());
      theirRuns.push_back(theirs.Miss());
    }
  }
  std::sort(ourRuns.begin(), ourRuns.end());
  std::sort(theirRuns.begin(), theirRuns.end());
  Figure("find_miss", ourRuns[2], theirRuns[2]);
  std::filesystem::remove_all(home);
  return 0;
}

}  // namespace bench
