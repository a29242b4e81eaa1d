/*
 * Holds an SQLite table of the six text columns that a find looks at. The constructor fills it
 * with make(0) to make(count-1) in one transaction and prepares one LIKE query over all six
 * columns. Miss times one run of that query. The destructor finalizes the query and closes the
 * database.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "sqlite_sides.h"

namespace bench {

SqliteFind::SqliteFind(const std::string& path, int count, vx::EmployerRecord (*make)(int), const std::string& text)
    : pattern_("%" + text + "%") {
  sqlite3_open(path.c_str(), &db_);
  sqlite3_exec(db_,
               "PRAGMA cache_size=-524288; PRAGMA mmap_size=1073741824;"
               "CREATE TABLE employer(company TEXT, first TEXT, last TEXT, title TEXT, address1 TEXT, address2 TEXT);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db_, "INSERT INTO employer VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord e = make(i);
    int column = 1;
    for (const std::string* field : {&e.Company, &e.FirstName, &e.LastName, &e.Title, &e.Address1, &e.Address2})
      sqlite3_bind_text(insert, column++, field->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  // ?1 is used in all six tests, so one bind serves them all. LIMIT 1 ends the scan at the first
  // match.
  sqlite3_prepare_v2(db_,
                     "SELECT rowid FROM employer WHERE company LIKE ?1 OR first LIKE ?1 OR last LIKE ?1 OR "
                     "title LIKE ?1 OR address1 LIKE ?1 OR address2 LIKE ?1 LIMIT 1",
                     -1, &query_, nullptr);
}

SqliteFind::~SqliteFind() {
  sqlite3_finalize(query_);
  sqlite3_close(db_);
}

// The bind is inside the timed span. Finding a row ends the process, because the figure is the
// time of a search that finds nothing.
double SqliteFind::Miss() {
  const auto start = Clock::now();
  sqlite3_bind_text(query_, 1, pattern_.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(query_) != SQLITE_DONE) {
    std::fprintf(stderr, "SQLite found the text\n");
    std::exit(1);
  }
  // The reset readies the statement for the next call.
  sqlite3_reset(query_);
  return SecondsSince(start);
}

}  // namespace bench
