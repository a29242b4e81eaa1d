#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "list_tool/formats/csv.h"
#include "sqlite_sides.h"

namespace bench {
namespace {

// The column of the CSV's header row named Company: the one the index is on, as the list's is.
int CompanyColumn(const std::string& csvPath) {
  std::ifstream file(csvPath, std::ios::binary);
  vx::list_tool::CsvReader reader(file);
  vx::list_tool::CsvRow row;
  std::string error;
  if (reader.Next(row, error) == vx::list_tool::CsvReader::Result::Row)
    for (size_t f = 0; f < row.fields.size(); ++f)
      if (row.fields[f] == "Company") return static_cast<int>(f);
  std::fprintf(stderr, "import: %s has no Company column\n", csvPath.c_str());
  std::exit(1);
}

}  // namespace

// SQLite importing the same CSV file: every row parsed and its sixteen fields inserted, with
// an index on the company, in one transaction, synchronous=FULL. Seconds.
double SqliteImport(const std::string& home, const std::string& csvPath) {
  const int company = CompanyColumn(csvPath);
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open((home + "/import.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  std::string create = "PRAGMA synchronous=FULL; CREATE TABLE employer(";
  for (int f = 0; f < 16; ++f) create += (f ? ", f" : "f") + std::to_string(f) + " TEXT";
  create += "); CREATE INDEX company ON employer(f" + std::to_string(company) + ");";
  if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(1);
  std::string insertSql = "INSERT INTO employer VALUES(?";
  for (int f = 1; f < 16; ++f) insertSql += ", ?";
  insertSql += ")";
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr);
  std::ifstream file(csvPath, std::ios::binary);
  vx::list_tool::CsvReader reader(file);
  vx::list_tool::CsvRow row;
  std::string error;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  bool header = true;
  while (reader.Next(row, error) == vx::list_tool::CsvReader::Result::Row) {
    if (std::exchange(header, false)) continue;
    for (int f = 0; f < 16; ++f) {
      const std::string& value = static_cast<size_t>(f) < row.fields.size() ? row.fields[static_cast<size_t>(f)] : "";
      sqlite3_bind_text(insert, f + 1, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(1);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return SecondsSince(start);
}

}  // namespace bench
