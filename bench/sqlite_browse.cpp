/*
 * Times the row fetches behind the browser's keys, done by SQLite through the company index. Rows
 * are walked in (company, rowid) order by two prepared statements, `after` and `before`, each
 * returning the one neighbouring row of a given position. The `step` lambda binds a position,
 * reads the company, rowid and record of the row it finds, and resets the statement. The Down
 * moves run first, then the Home keys, then the End keys, and each figure is the mean seconds per
 * key.
 */
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlite_sides.h"

namespace bench {

// An empty `where` adds no filter; otherwise it is ANDed into both statements, e.g. "statenumber =
// 52" gives "... > (?, ?) AND statenumber = 52 ORDER BY ...".
BrowseTimes BrowseWithSqlite(sqlite3* db, const std::string& where, int downs, int homeEndKeys) {
  const std::string filter = where.empty() ? "" : " AND " + where;
  // A statement that does not prepare prints SQLite's message and ends the process, so a bad
  // `where` stops the bench rather than timing nothing.
  auto prepare = [&](const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    return statement;
  };
  // Comparing (company, rowid) as a pair orders rows that share a company key by rowid, so each
  // such row is visited once.
  sqlite3_stmt* after = prepare("SELECT company, rowid, record FROM employer WHERE (company, rowid) > (?, ?)" + filter +
                                " ORDER BY company, rowid LIMIT 1");
  sqlite3_stmt* before = prepare("SELECT company, rowid, record FROM employer WHERE (company, rowid) < (?, ?)" +
                                 filter + " ORDER BY company DESC, rowid DESC LIMIT 1");
  struct Row {
    std::string company;
    int64_t rowid = 0;
    bool found = false;
  };
  vx::EmployerBytes bytes{};
  // Returns found=false when no row lies beyond `from`. The record's bytes are copied out so that
  // every fetch reads the record. The reset lets the statement be bound again.
  auto step = [&](sqlite3_stmt* q, const Row& from) {
    sqlite3_bind_text(q, 1, from.company.c_str(), static_cast<int>(from.company.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, from.rowid);
    Row row;
    if (sqlite3_step(q) == SQLITE_ROW) {
      row.company = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
      row.rowid = sqlite3_column_int64(q, 1);
      std::memcpy(bytes.data(), sqlite3_column_blob(q, 2), bytes.size());
      row.found = true;
    }
    sqlite3_reset(q);
    return row;
  };
  // An empty company with rowid 0 compares below every stored row. Forty 0xFF bytes with INT64_MAX
  // compare above keys made of lower bytes, so `before` from it gives the last row.
  const Row beginning{"", 0, false};
  const Row ending{std::string(40, '\xFF'), INT64_MAX, false};
  BrowseTimes t{};
  // Down: the next row after the current one, the row after that (the next panel) and the
  // row before it (the previous panel), as the browser's three steps.
  Row current = step(after, beginning);
  auto start = Clock::now();
  int moves = 0;
  // The loop stops early at the last matching row, so `moves` counts only completed keys, e.g. 801
  // rows give at most 800 moves.
  while (moves < downs) {
    const Row next = step(after, current);
    if (!next.found) break;
    current = next;
    step(after, current);
    step(before, current);
    ++moves;
  }
  // std::max keeps the division defined when no move was made.
  t.down = SecondsSince(start) / std::max(moves, 1);
  start = Clock::now();
  for (int i = 0; i < homeEndKeys; ++i) {
    const Row first = step(after, beginning);  // Home: the first, the one after it
    step(after, first);
  }
  t.home = SecondsSince(start) / std::max(homeEndKeys, 1);
  start = Clock::now();
  for (int i = 0; i < homeEndKeys; ++i) {
    const Row last = step(before, ending);  // End: the last, the one before it
    step(before, last);
  }
  t.end = SecondsSince(start) / std::max(homeEndKeys, 1);
  sqlite3_finalize(after);
  sqlite3_finalize(before);
  return t;
}

}  // namespace bench
