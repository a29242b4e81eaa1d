// vocatix-bench engine [N]: the engine alone on an N-employer list (default 100,000): building it
// (record + key, not journaled), walking it in key order reading every record, 10,000 random
// LocateAtLeast; SQLite does the same (blob table, index on the company key, one transaction,
// prepared statements). One line per figure: "figure: NAME vocatix=SECONDS sqlite=SECONDS ratio=R".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "employer/employer_list.h"
#include "sqlite_sides.h"
#include "store/errors.h"

namespace bench {
namespace {

// The keys the locates look for: company names as Employer() makes them, some present.
std::vector<std::string> LocateKeys(int count) {
  std::mt19937 rng(2024);
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    vx::EmployerRecord r;
    r.Company = "Company " + std::to_string(rng() % 100000);
    keys.push_back(vx::CompanyKey(r, 1));
  }
  return keys;
}

constexpr size_t kSqliteCache = size_t{128} << 20;  // PRAGMA cache_size=-131072

EngineTimes EngineSide(const std::string& home, int count, const std::vector<std::string>& keys) {
  EngineTimes t{};
  // The engine's page buffers get the memory SQLite's page cache gets.
  t.build = AddEmployers(home, "list", count, false, kSqliteCache) * count / 1e6;
  vx::PosixDos dos(home);
  vx::Engine engine(dos, kSqliteCache);
  engine.StartEngine(30000, 0);
  vx::FileBlock* block = nullptr;
  if (!vx::OpenEmployerList(engine, block, "list", true, false).ok()) std::exit(1);
  vx::EmployerBytes bytes{};
  std::string key;
  int32_t number = 0;
  for (int pass = 0; pass < 2; ++pass) {  // the first warms the caches, as SQLite's does
    const auto start = Clock::now();
    uint64_t sum = 0;
    int seen = 0;
    engine.ResetPosition(block, vx::kCompanyIndex);
    while (true) {
      engine.StepForward(block, vx::kCompanyIndex, number, key);
      if (engine.EngineError == vx::engine_error::kEndOfIndex) break;
      engine.ReadRecord(block, number, bytes);
      if (!engine.EngineOk) std::exit(1);
      sum += bytes[68 + 1];  // the company's first letter
      ++seen;
    }
    if (seen != count) std::exit(1);
    t.walk = SecondsSince(start);
    t.checksum = sum;
  }
  const auto start = Clock::now();
  for (const std::string& wanted : keys) {
    key = wanted;
    engine.LocateAtLeast(block, vx::kCompanyIndex, number, key);
    if (engine.EngineOk) t.checksum += static_cast<uint64_t>(number);
  }
  t.locate = SecondsSince(start);
  engine.CloseBlock(block);
  return t;
}

}  // namespace

int EngineBench(int count) {
  const std::string home = ScratchDirectory();
  const std::vector<std::string> keys = LocateKeys(10000);
  const EngineTimes ours = EngineSide(home, count, keys);
  const EngineTimes theirs = SqliteEngineSide(home, count, keys);
  std::filesystem::remove_all(home);
  // Records are numbered in insertion order on both sides (rowid from 1 as record numbers
  // are), so the walks and the locates must have seen the same.
  if (ours.checksum != theirs.checksum) {
    std::fprintf(stderr, "the two sides disagree: %llu against %llu\n", static_cast<unsigned long long>(ours.checksum),
                 static_cast<unsigned long long>(theirs.checksum));
    return 1;
  }
  Figure("engine_build", ours.build, theirs.build);
  Figure("engine_walk", ours.walk, theirs.walk);
  Figure("engine_locate", ours.locate, theirs.locate);
  return 0;
}

}  // namespace bench
