/*
 * Times SQLite inserting `count` employers into a table of company key and record blob, with an
 * index on the key and synchronous=FULL. Each insert has its own transaction, and the result is
 * microseconds per insert.
 */
#include <sqlite3.h>

#include <cstdlib>

#include "sqlite_sides.h"

namespace bench {

double SqliteInserts(const std::string& home, int count) {
  sqlite3* db = nullptr;
  if (sqlite3_open((home + "/bench.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  sqlite3_exec(db,
               "PRAGMA synchronous=FULL; CREATE TABLE employer(company TEXT, record BLOB);"
               "CREATE INDEX company ON employer(company);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?)", -1, &insert, nullptr);
  // The clock starts after the schema is made, but encoding each record is inside the timed loop.
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord employer = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(employer);
    const std::string key = vx::CompanyKey(employer, 1);
    // A BEGIN and COMMIT around every row make each insert a full-sync commit of its own.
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

}  // namespace bench
