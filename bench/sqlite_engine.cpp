/*
 * Does the engine bench's work in SQLite. It builds a table of company key and record blob, with
 * an index on the key, in one transaction. It then walks the table twice in key order and looks up
 * each key in `keys` with >=. The times and a checksum go into EngineTimes; the checksum is the
 * last walk's byte sum plus every located rowid, so the caller can compare it with the engine
 * side's.
 */
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "sqlite_sides.h"

namespace bench {

EngineTimes SqliteEngineSide(const std::string& home, int count, const std::vector<std::string>& keys) {
  EngineTimes t{};
  sqlite3* db = nullptr;
  // A database that does not open ends the process.
  if (sqlite3_open((home + "/engine.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  // SQLite gets the memory the engine takes (it holds a list's files in memory): a page
  // cache and a mapping large enough for the whole database.
  sqlite3_exec(db,
               "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456;"
               "CREATE TABLE employer(company TEXT, record BLOB); CREATE INDEX company ON employer(company);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?)", -1, &insert, nullptr);
  // The clock starts before BEGIN, so the build time includes the commit.
  auto start = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord employer = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(employer);
    const std::string key = vx::CompanyKey(employer, 1);
    sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    // Any failed insert ends the process, so the build time is only reported for a complete table.
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  t.build = SecondsSince(start);
  sqlite3_finalize(insert);

  sqlite3_stmt* walk = nullptr;
  // Rows come in company-key order, with ties in insertion order.
  sqlite3_prepare_v2(db, "SELECT record FROM employer ORDER BY company, rowid", -1, &walk, nullptr);
  vx::EmployerBytes bytes{};
  // The first pass warms the caches. Each pass overwrites t.walk and t.checksum, so only the
  // second pass counts.
  for (int pass = 0; pass < 2; ++pass) {
    start = Clock::now();
    uint64_t sum = 0;
    int seen = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      std::memcpy(bytes.data(), sqlite3_column_blob(walk, 0), bytes.size());
      // This is the same record byte that the engine side sums.
      sum += bytes[68 + 1];
      ++seen;
    }
    sqlite3_reset(walk);
    // A walk that misses any row ends the process, since the two sides must see the same table.
    if (seen != count) std::exit(1);
    t.walk = SecondsSince(start);
    t.checksum = sum;
  }
  sqlite3_finalize(walk);

  sqlite3_stmt* locate = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM employer WHERE company >= ? ORDER BY company, rowid LIMIT 1", -1, &locate,
                     nullptr);
  start = Clock::now();
  for (const std::string& wanted : keys) {
    sqlite3_bind_text(locate, 1, wanted.c_str(), static_cast<int>(wanted.size()), SQLITE_STATIC);
    // A key above the last company finds no row and adds nothing. The located rowids are added on
    // top of the walk's sum.
    if (sqlite3_step(locate) == SQLITE_ROW) t.checksum += static_cast<uint64_t>(sqlite3_column_int64(locate, 0));
    sqlite3_reset(locate);
  }
  t.locate = SecondsSince(start);
  sqlite3_finalize(locate);
  sqlite3_close(db);
  return t;
}

}  // namespace bench
