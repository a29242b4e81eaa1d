/*
 * Builds and queries the SQLite employer table that the count and browse benches share.
 * SqliteEmployers runs the setup script, whose trailing BEGIN opens the one transaction that the
 * COMMIT after the insert loop closes. OpenSqliteEmployers and CloseSqlite reopen and release such
 * a table. CountWithSqlite times one counting query on it.
 */
#include <sqlite3.h>

#include "sqlite_sides.h"

namespace bench {

sqlite3* SqliteEmployers(const std::string& path, int count, const std::string& pragmas) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(
      db,
      (pragmas + "CREATE TABLE employer(company TEXT, statenumber INT, jobfunctions TEXT, locked INT, record BLOB);"
                 "CREATE INDEX company ON employer(company); BEGIN;")
          .c_str(),
      nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord e = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(e);
    const std::string key = vx::CompanyKey(e, 1);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Only the low byte of StateNumber is stored, and a predicate on statenumber compares against
    // that byte.
    sqlite3_bind_int(insert, 2, e.StateNumber & 0xFF);
    sqlite3_bind_text(insert, 3, e.JobFunctions.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, e.Locked);
    sqlite3_bind_blob(insert, 5, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

sqlite3* OpenSqliteEmployers(const std::string& path) {
  sqlite3* db = nullptr;
  return sqlite3_open(path.c_str(), &db) == SQLITE_OK ? db : nullptr;
}

void CloseSqlite(sqlite3* db) { sqlite3_close(db); }

// `where` is placed after WHERE and must be a whole predicate. One pass gives both counts, with
// locked = 0 first and all others second.
Counted CountWithSqlite(sqlite3* db, const std::string& where) {
  sqlite3_stmt* query = nullptr;
  const std::string sql =
      "SELECT count(*) FILTER (WHERE locked = 0), count(*) FILTER (WHERE locked <> 0) "
      "FROM employer WHERE " +
      where;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  // Only the step is timed, in milliseconds; preparing the statement is not.
  const auto start = Clock::now();
  // An aggregate query without GROUP BY yields one row, so a single step reads both counts.
  sqlite3_step(query);
  const Counted counted{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                        static_cast<uint32_t>(sqlite3_column_int(query, 0)),
                        static_cast<uint32_t>(sqlite3_column_int(query, 1))};
  sqlite3_finalize(query);
  return counted;
}

}  // namespace bench
