// The SQLite side of each bench: the same work done by SQLite, in the same run. Only the
// sqlite_*.cpp files include SQLite's header.
#pragma once

#include <string>
#include <vector>

#include "bench_support.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// journal: N inserts, one transaction each, synchronous=FULL; microseconds per insert.
double SqliteInserts(const std::string& home, int count);

// The same N employers in an SQLite table (the fields the predicates read, and the whole
// record), indexed on the company key, inserted in one transaction.
sqlite3* SqliteEmployers(const std::string& path, int count, const std::string& pragmas);
// Such a table made by an earlier run; null when it does not open.
sqlite3* OpenSqliteEmployers(const std::string& path);
void CloseSqlite(sqlite3* db);

// count: the employers of the table matching `where`, printable and locked.
Counted CountWithSqlite(sqlite3* db, const std::string& where);

// engine: the blob table built, walked in key order and searched, as the engine side is.
EngineTimes SqliteEngineSide(const std::string& home, int count, const std::vector<std::string>& keys);

// import: SQLite importing the same CSV file.
double SqliteImport(const std::string& home, const std::string& csvPath);

// browse: the rows the browser's keys move to, fetched through the index.
BrowseTimes BrowseWithSqlite(sqlite3* db, const std::string& where, int downs, int homeEndKeys);

// find: the six columns a find looks at, of the employers `make` makes, in an SQLite table,
// and a LIKE '%text%' over them that must find nothing.
class SqliteFind {
 public:
  SqliteFind(const std::string& path, int count, vx::EmployerRecord (*make)(int), const std::string& text);
  ~SqliteFind();
  SqliteFind(const SqliteFind&) = delete;
  SqliteFind& operator=(const SqliteFind&) = delete;
  // Seconds of one query.
  double Miss();

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* query_ = nullptr;
  std::string pattern_;
};

}  // namespace bench
