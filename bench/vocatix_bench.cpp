// Whole-operation timings, each against SQLite doing the same work in the same run.
// Output: one line per measure, "figure: NAME VALUE UNIT".
//
//   vocatix-bench journal [N]   N journaled adds (record + key, one by one), default 500,
//                               against N SQLite inserts, one transaction each,
//                               synchronous=FULL.
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "lists/employer.h"
#include "platform/posix_dos.h"
#include "store/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

std::string ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vocatix-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

vx::EmployerRecord Employer(int i) {
  vx::EmployerRecord r = vx::NewEmployerRecord();
  r.Company = "Company " + std::to_string(i * 7919 % 100000);
  r.LastName = "Name" + std::to_string(i);
  r.State = "OH";
  r.StateNumber = static_cast<uint16_t>(vx::StateNumberOf("OH"));
  return r;
}

double JournaledAdds(const std::string& home, int count) {
  vx::PosixDos dos(home);
  vx::Engine engine(dos);
  engine.StartEngine(30000, 0);
  engine.CreateBlock("jobfile2", vx::kEmployerRecordSize, 1, {{vx::kCompanyKeyLength, true}});
  vx::FileBlock* block = nullptr;
  engine.OpenBlock(block, "jobfile2", false, true);
  if (!engine.EngineOk) {
    std::fprintf(stderr, "open failed: %u\n", engine.EngineError);
    std::exit(1);
  }
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord employer = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(employer);
    int32_t number = 0;
    engine.InsertRecord(block, number, bytes.data());
    engine.InsertKey(block, 1, number, vx::CompanyKey(employer, 1));
    if (!engine.EngineOk) {
      std::fprintf(stderr, "add %d failed: %u\n", i, engine.EngineError);
      std::exit(1);
    }
  }
  const double micros = MicrosSince(start, count);
  engine.CloseBlock(block);
  return micros;
}

double SqliteInserts(const std::string& home, int count) {
  sqlite3* db = nullptr;
  if (sqlite3_open((home + "/bench.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  sqlite3_exec(db, "PRAGMA synchronous=FULL; CREATE TABLE employer(company TEXT, record BLOB);"
                   "CREATE INDEX company ON employer(company);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?)", -1, &insert, nullptr);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord employer = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(employer);
    const std::string key = vx::CompanyKey(employer, 1);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double micros = MicrosSince(start, count);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return micros;
}

int Journal(int count) {
  const std::string home = ScratchDirectory();
  const double ours = JournaledAdds(home, count);
  const double theirs = SqliteInserts(home, count);
  std::filesystem::remove_all(home);
  std::printf("figure: journal_add %.1f us/op\n", ours);
  std::printf("figure: sqlite_insert_full_sync %.1f us/op\n", theirs);
  std::printf("figure: journal_add_vs_sqlite %.2f ratio\n", ours / theirs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (what == "journal") return Journal(count > 0 ? count : 500);
  std::fprintf(stderr, "usage: vocatix-bench journal [N]\n");
  return 2;
}
