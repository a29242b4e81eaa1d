// Whole-operation timings, each against SQLite doing the same work in the same run.
// Output: one line per measure, "figure: NAME VALUE UNIT".
//
//   vocatix-bench journal [N]   N journaled adds (record + key, one by one), default 500,
//                               against N SQLite inserts, one transaction each,
//                               synchronous=FULL.
//   vocatix-bench engine [N]    the engine alone on an N-employer list (default 100,000):
//                               building it (record + key, not journaled), walking it in key
//                               order reading every record, 10,000 random LocateAtLeast;
//                               SQLite does the same (blob table, index on the company key,
//                               one transaction, prepared statements). One line per figure:
//                               "figure: NAME vocatix=SECONDS sqlite=SECONDS ratio=R".
//   vocatix-bench import [N]    a journaled vocatix-lists import of an N-row CSV (default
//                               200,000) in a child process: time and peak memory; then
//                               SQLite importing the same rows (parsed, sixteen text columns,
//                               company index) in one transaction, synchronous=FULL:
//                               "figure: import_vs_sqlite vocatix=S sqlite=S ratio=R".
//   vocatix-bench browse [N]    the browser on an N-employer shipped list (default 100,000),
//                               headless: the mean time of a Down key (walk and redraw) over
//                               the whole selection, of Home and of End, for region 5 (about
//                               2 % of the employers) and for All; SQLite fetches the same
//                               rows for each move (the next and previous matching row after a
//                               key, through an index on it, prepared statements).
//   vocatix-bench print [N]     the employer list of an N-employer shipped list (default
//                               100,000) printed to a dir: port, headless, against the floor:
//                               the same bytes written to the same file system by one buffered
//                               write loop and synced once, as the job's file is.
//                               "figure: print_list vocatix=S floor=S ratio=R".
//   vocatix-bench letters [N]   N letters (default 10,000) merged from SAMPLE1.LET over an
//                               N-employer list to a dir: port, headless, against the floor of
//                               writing the same bytes with one buffered write loop, synced
//                               once; then the same with four field markers in the letter
//                               ("letters_fields").
//   vocatix-bench mailings [N]  the browser opened twice beside a mailing record of N lines
//                               (default 2,000,000, about 220 MB): the first opening, which
//                               reads it, and the next, which reads only what is new.
//   vocatix-bench pdf [N]       N letter pages (default 1,000) rendered to a PDF: milliseconds
//                               per page.
//   vocatix-bench labels [N]    item 5's address labels for an N-employer list (default 10,000)
//                               to a pdf: port on Avery 5160 sheets, headless, the whole job:
//                               "figure: labels_pdf MS ms/page (P pages)".
//   vocatix-bench count [N]     counting an N-employer shipped list (default 100,000) by region
//                               and by job function with the counting walk, against one SQLite
//                               query with the same predicates over the same data.
//   vocatix-bench find [N]      the browser's find of a text no employer holds on an N-employer
//                               shipped list (default 1,000,000), headless, from "/" and the
//                               text to "Not found", against SQLite's LIKE '%text%' over the
//                               same six columns: "figure: find_miss vocatix=S sqlite=S ratio=R".
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "app/startup.h"
#include "browse/browser.h"
#include "editor/letter_editor.h"
#include "editor/word_processor.h"
#include "employer/employer.h"
#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "host/text_file.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "lists/count_summary.h"
#include "lists/matching.h"
#include "print/employer_list_printout.h"
#include "print/labels_and_envelopes.h"
#include "print/letters.h"
#include "printers/page_renderer.h"
#include "screen/headless.h"
#include "store/engine.h"
#include "store/errors.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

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
  const int state = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % vx::kStateCount);
  r.State = std::string(vx::StateCodes[static_cast<size_t>(state)]);
  r.StateNumber = static_cast<uint16_t>(state + 1);
  r.JobFunctions = std::string(1, vx::JobFunctionCodes[static_cast<size_t>(i % 10)]) +
                   vx::JobFunctionCodes[static_cast<size_t>(i * 7 % 10)];
  r.Locked = i % 13 == 0 ? 1 : 0;
  return r;
}

// The same with a postal address (labels and envelopes leave employers without one out).
vx::EmployerRecord EmployerWithAddress(int i) {
  vx::EmployerRecord r = Employer(i);
  r.Address1 = std::to_string(i % 9000 + 100) + " Main Street";
  r.Address2 = "Springfield, " + r.State + " " + std::to_string(10000 + i % 89999);
  return r;
}

// A new list of `count` employers, each added as the program adds one (record, then key);
// returns the time per add in microseconds.
double AddEmployers(const std::string& home, const char* list, int count, bool journaled,
                    size_t pool = vx::Engine::kDefaultFreeMemory, vx::EmployerRecord (*make)(int) = Employer) {
  vx::PosixDos dos(home);
  vx::Engine engine(dos, pool);
  engine.StartEngine(30000, 0);
  vx::FileBlock* block = nullptr;
  if (!vx::CreateEmployerList(engine, list).ok() || !vx::OpenEmployerList(engine, block, list, false, journaled).ok()) {
    std::fprintf(stderr, "create or open failed: %u\n", engine.EngineError);
    std::exit(1);
  }
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    int32_t number = 0;
    if (const vx::ListResult added = vx::AddEmployer(engine, block, make(i), number); !added.ok()) {
      std::fprintf(stderr, "add %d failed: %u\n", i, added.error);
      std::exit(1);
    }
  }
  const double micros = MicrosSince(start, count);
  engine.CloseBlock(block);
  if (!engine.EngineOk) std::exit(1);
  return micros;
}

double SqliteInserts(const std::string& home, int count) {
  sqlite3* db = nullptr;
  if (sqlite3_open((home + "/bench.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  sqlite3_exec(db,
               "PRAGMA synchronous=FULL; CREATE TABLE employer(company TEXT, record BLOB);"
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
  const double ours = AddEmployers(home, "jobfile2", count, true);
  const double theirs = SqliteInserts(home, count);
  std::filesystem::remove_all(home);
  std::printf("figure: journal_add %.1f us/op\n", ours);
  std::printf("figure: sqlite_insert_full_sync %.1f us/op\n", theirs);
  std::printf("figure: journal_add_vs_sqlite %.2f ratio\n", ours / theirs);
  return 0;
}

struct Counted {
  double millis;
  uint32_t printable, nonPrintable;
};

// The program on the headless console over the lists in `home`, started as the menu would.
struct HeadlessRun {
  vx::HeadlessDevice device;
  vx::Console console{device};
  vx::PosixDos dos;
  vx::FixedClock clock{vx::Date{1992, 6, 15}};
  vx::Program program{console, dos, clock};
  explicit HeadlessRun(const std::string& home) : dos(home) {
    vx::SetUpColours(program);
    program.engine.StartEngine(30000, 0);
  }
};

// The counting walk of the criteria screen, on the headless console.
Counted CountWithWalk(const std::string& home, uint16_t option, uint16_t region, uint16_t function) {
  HeadlessRun run(home);
  vx::HeadlessDevice& device = run.device;
  vx::Console& console = run.console;
  vx::Program& program = run.program;
  if (const auto opened = vx::OpenEmployerList(program.engine, program.listBlock, "jobfile1", false, false);
      !opened.ok()) {
    std::fprintf(stderr, "the list does not open: engine error %u\n", program.engine.EngineError);
    std::exit(1);
  }
  program.criteria.SearchOption = option;
  program.criteria.Region = region;
  program.criteria.JobFunction = function;
  vx::MessageWindow window(console.screen(), vx::kStandardMessageWindow, " Count ");
  device.PressAtWait(13);
  const auto start = Clock::now();
  vx::CountSelection(program);
  const double millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {millis, program.criteria.PrintableCount, program.criteria.NonPrintableCount};
}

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
  const auto start = Clock::now();
  sqlite3_step(query);
  const Counted counted{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                        static_cast<uint32_t>(sqlite3_column_int(query, 0)),
                        static_cast<uint32_t>(sqlite3_column_int(query, 1))};
  sqlite3_finalize(query);
  return counted;
}

// The same N employers in an SQLite table (the fields the predicates read, and the whole
// record), indexed on the company key, inserted in one transaction.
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

// The program's anonymous memory now (RssAnon of /proc/self/status), in KiB.
long RssAnonKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  return -1;
}

// `vocatix-bench rss-count DIR`, run by `count` in a process of its own: the peak of the
// anonymous memory while the criteria screen counts the list in DIR by region (sampled every
// millisecond), in KiB on standard output.
int RssCount(const std::string& home) {
  std::atomic<bool> counting{true};
  std::atomic<long> peak{RssAnonKib()};
  std::thread sampler([&] {
    while (counting) {
      peak = std::max(peak.load(), RssAnonKib());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  CountWithWalk(home, 2, 2, 1);
  peak = std::max(peak.load(), RssAnonKib());
  counting = false;
  sampler.join();
  std::printf("%ld\n", peak.load());
  return 0;
}

int Count(int count) {
  // VOCATIX_BENCH_KEEP=DIR keeps the lists in DIR and uses them again (for profiling runs).
  const char* keep = std::getenv("VOCATIX_BENCH_KEEP");
  const std::string home = keep ? keep : ScratchDirectory();
  const bool built = keep && std::filesystem::exists(home + "/bench.db");
  if (keep) std::filesystem::create_directories(home);
  if (!built) AddEmployers(home, "jobfile1", count, false);  // the shipped list, not journaled
  sqlite3* db = built ? nullptr : SqliteEmployers(home + "/bench.db", count, "");
  if (built && sqlite3_open(std::string(home + "/bench.db").c_str(), &db) != SQLITE_OK) return 1;

  // Region 2 (the Mid-West) and job function 2 (C), the same predicates in both.
  std::string midWest;
  for (int s = 1; s <= vx::kStateCount; ++s) {
    if (!vx::RegionStates[1].test(static_cast<size_t>(s))) continue;
    if (!midWest.empty()) midWest += ',';
    midWest += std::to_string(s);
  }
  struct Query {
    const char* name;
    uint16_t option, region, function;
    std::string where;
  };
  const Query queries[] = {{"region", 2, 2, 1, "statenumber IN (" + midWest + ")"},
                           {"job_function", 3, 1, 2, "instr(jobfunctions, 'C') > 0"}};
  for (const Query& q : queries) {
    CountWithWalk(home, q.option, q.region, q.function);  // warm the caches alike
    CountWithSqlite(db, q.where);
    // Five of each, taken in turn; the medians are reported (one run can be far off on a
    // shared machine).
    std::vector<Counted> ourRuns, theirRuns;
    for (int run = 0; run < 5; ++run) {
      ourRuns.push_back(CountWithWalk(home, q.option, q.region, q.function));
      theirRuns.push_back(CountWithSqlite(db, q.where));
    }
    const auto median = [](std::vector<Counted> runs) {
      std::sort(runs.begin(), runs.end(), [](const Counted& a, const Counted& b) { return a.millis < b.millis; });
      return runs[runs.size() / 2];
    };
    const Counted ours = median(ourRuns);
    const Counted theirs = median(theirRuns);
    if (ours.printable != theirs.printable || ours.nonPrintable != theirs.nonPrintable) {
      std::fprintf(stderr, "counts differ: %u/%u against %u/%u\n", ours.printable, ours.nonPrintable, theirs.printable,
                   theirs.nonPrintable);
      return 1;
    }
    std::printf("figure: count_%s_walk %.1f ms\n", q.name, ours.millis);
    std::printf("figure: count_%s_sqlite %.1f ms\n", q.name, theirs.millis);
    std::printf("figure: count_%s_vs_sqlite %.2f ratio\n", q.name, ours.millis / theirs.millis);
  }
  sqlite3_close(db);
  // The peak of the program's own memory during a count, in a fresh process.
  if (FILE* child = ::popen(("/proc/" + std::to_string(::getpid()) + "/exe rss-count '" + home + "'").c_str(), "r")) {
    long kib = -1;
    if (std::fscanf(child, "%ld", &kib) == 1 && kib >= 0)
      std::printf("figure: count_rss_anon_mib %.1f\n", kib / 1024.0);
    ::pclose(child);
  }
  if (!keep) std::filesystem::remove_all(home);
  return 0;
}

// --- vocatix-bench engine ---------------------------------------------------------------

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Figure(const char* name, double ours, double theirs) {
  std::printf("figure: %s vocatix=%.6f sqlite=%.6f ratio=%.2f\n", name, ours, theirs, ours / theirs);
}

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

struct EngineTimes {
  double build, walk, locate;
  uint64_t checksum;  // what the walk and the locates saw, so that both sides did the work
};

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

EngineTimes SqliteSide(const std::string& home, int count, const std::vector<std::string>& keys) {
  EngineTimes t{};
  sqlite3* db = nullptr;
  if (sqlite3_open((home + "/engine.db").c_str(), &db) != SQLITE_OK) std::exit(1);
  // SQLite gets the memory the engine takes (it holds a list's files in memory): a page
  // cache and a mapping large enough for the whole database.
  sqlite3_exec(db,
               "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456;"
               "CREATE TABLE employer(company TEXT, record BLOB); CREATE INDEX company ON employer(company);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?)", -1, &insert, nullptr);
  auto start = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord employer = Employer(i);
    const vx::EmployerBytes bytes = vx::EncodeEmployer(employer);
    const std::string key = vx::CompanyKey(employer, 1);
    sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  t.build = SecondsSince(start);
  sqlite3_finalize(insert);

  sqlite3_stmt* walk = nullptr;
  sqlite3_prepare_v2(db, "SELECT record FROM employer ORDER BY company, rowid", -1, &walk, nullptr);
  vx::EmployerBytes bytes{};
  for (int pass = 0; pass < 2; ++pass) {
    start = Clock::now();
    uint64_t sum = 0;
    int seen = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      std::memcpy(bytes.data(), sqlite3_column_blob(walk, 0), bytes.size());
      sum += bytes[68 + 1];
      ++seen;
    }
    sqlite3_reset(walk);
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
    if (sqlite3_step(locate) == SQLITE_ROW) t.checksum += static_cast<uint64_t>(sqlite3_column_int64(locate, 0));
    sqlite3_reset(locate);
  }
  t.locate = SecondsSince(start);
  sqlite3_finalize(locate);
  sqlite3_close(db);
  return t;
}

// --- vocatix-bench import ---------------------------------------------------------------

// SQLite importing the same CSV file: every row parsed and its sixteen fields inserted, with
// an index on the company, in one transaction, synchronous=FULL. Seconds.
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

// One journaled import of the CSV into a new jobfile2, in a child process: its seconds and
// peak resident memory; nothing when it failed.
std::optional<std::pair<double, double>> ImportOnce(const std::string& home) {
  std::filesystem::remove(home + "/jobfile2.DAT");
  std::filesystem::remove(home + "/jobfile2.IX");
  std::filesystem::remove(home + "/jobfile2.DIA");
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    vx::PosixDos dos(home);
    std::ostringstream out, err;
    ::_exit(vx::list_tool::Import(dos, "jobfile2", home + "/rows.csv", {}, out, err));
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const double seconds = SecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::make_pair(seconds, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

// Both sides three times, taking turns, so that a busy moment of the disk falls on one run of
// one side and not on the figure: the medians are compared.
int ImportBench(int rows) {
  const std::string home = ScratchDirectory();
  {
    std::ostringstream out, err;
    if (vx::list_tool::Sample(rows, 1992, home + "/rows.csv", out, err) != 0) return 1;
  }
  std::vector<double> ours, theirs;
  double peak = 0;
  for (int run = 0; run < 3; ++run) {
    const auto imported = ImportOnce(home);
    if (!imported) {
      std::filesystem::remove_all(home);
      return 1;
    }
    ours.push_back(imported->first);
    peak = std::max(peak, imported->second);
    std::filesystem::remove(home + "/import.db");
    theirs.push_back(SqliteImport(home, home + "/rows.csv"));
  }
  std::filesystem::remove_all(home);
  const double seconds = Median(ours), sqlite = Median(theirs);
  std::printf("figure: import_journaled rows=%d seconds=%.2f per_row_us=%.1f peak_rss_mib=%.1f\n", rows, seconds,
              seconds * 1e6 / rows, peak);
  std::printf("figure: import_vs_sqlite vocatix=%.2f sqlite=%.2f ratio=%.2f\n", seconds, sqlite, seconds / sqlite);
  return 0;
}

int EngineBench(int count) {
  const std::string home = ScratchDirectory();
  const std::vector<std::string> keys = LocateKeys(10000);
  const EngineTimes ours = EngineSide(home, count, keys);
  const EngineTimes theirs = SqliteSide(home, count, keys);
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

}  // namespace

// --- vocatix-bench browse ---------------------------------------------------------------

struct BrowseTimes {
  double down, home, end;
  int downs;
};

// The browser itself on the headless console: Down through the whole selection, then Home
// and End, each key one pass of the browser loop (the move and the redraw).
BrowseTimes BrowseWithBrowser(const std::string& home, uint16_t option, uint16_t region, int homeEndKeys) {
  HeadlessRun run(home);
  vx::HeadlessDevice& device = run.device;
  vx::Program& program = run.program;
  if (const auto opened = vx::OpenEmployerList(program.engine, program.listBlock, "jobfile1", false, false);
      !opened.ok()) {
    std::fprintf(stderr, "the list does not open: engine error %u\n", program.engine.EngineError);
    std::exit(1);
  }
  program.criteria.SearchOption = option;
  program.criteria.Region = region;
  vx::Browser browser(program);
  BrowseTimes t{};
  // Down until the window stops moving: each key is timed as the loop reads the next one.
  int downs = 0;
  auto start = Clock::now();
  std::string last;
  device.OnWait([&](const vx::Screen& screen) {
    std::string shown;
    for (int row = 9; row <= 15; ++row) shown += screen.RowText(row);
    if (shown == last) {
      device.Press(27);
      return;
    }
    last = shown;
    ++downs;
    device.Press(vx::key::kDown);
  });
  start = Clock::now();
  browser.BrowseList();
  t.down = SecondsSince(start) / std::max(downs, 1);
  t.downs = downs;
  // Home and End alternately; each key's time runs from its wait to the next one.
  int presses = 0;
  double homeSeconds = 0, endSeconds = 0;
  auto previousWait = Clock::now();
  device.OnWait([&](const vx::Screen&) {
    const auto now = Clock::now();
    if (presses > 0)
      (presses % 2 ? homeSeconds : endSeconds) += std::chrono::duration<double>(now - previousWait).count();
    previousWait = now;
    if (presses++ == 2 * homeEndKeys) {
      device.Press(27);
      return;
    }
    device.Press(presses % 2 ? vx::key::kHome : vx::key::kEnd);
  });
  browser.BrowseList();
  t.home = homeSeconds / std::max(homeEndKeys, 1);
  t.end = endSeconds / std::max(homeEndKeys, 1);
  program.engine.CloseAllBlocks();
  return t;
}

BrowseTimes BrowseWithSqlite(sqlite3* db, const std::string& where, int downs, int homeEndKeys) {
  const std::string filter = where.empty() ? "" : " AND " + where;
  auto prepare = [&](const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    return statement;
  };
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
  const Row beginning{"", 0, false};
  const Row ending{std::string(40, '\xFF'), INT64_MAX, false};
  BrowseTimes t{};
  // Down: the next row after the current one, the row after that (the next panel) and the
  // row before it (the previous panel), as the browser's three steps.
  Row current = step(after, beginning);
  auto start = Clock::now();
  int moves = 0;
  while (moves < downs) {
    const Row next = step(after, current);
    if (!next.found) break;
    current = next;
    step(after, current);
    step(before, current);
    ++moves;
  }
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

int BrowseBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  sqlite3* db = SqliteEmployers(home + "/browse.db", count, "PRAGMA cache_size=-131072; PRAGMA mmap_size=268435456;");
  struct Selection {
    const char* name;
    uint16_t option, region;
    std::string where;
  };
  const Selection selections[] = {{"region", 2, 5, "statenumber = 52"}, {"all", 1, 1, ""}};
  constexpr int kHomeEndKeys = 200;
  for (const Selection& s : selections) {
    const BrowseTimes ours = BrowseWithBrowser(home, s.option, s.region, kHomeEndKeys);
    const BrowseTimes theirs = BrowseWithSqlite(db, s.where, ours.downs, kHomeEndKeys);
    std::fprintf(stderr, "browse_%s: %d Down keys\n", s.name, ours.downs);
    Figure((std::string("browse_") + s.name + "_down").c_str(), ours.down, theirs.down);
    Figure((std::string("browse_") + s.name + "_home").c_str(), ours.home, theirs.home);
    Figure((std::string("browse_") + s.name + "_end").c_str(), ours.end, theirs.end);
  }
  sqlite3_close(db);
  std::filesystem::remove_all(home);
  return 0;
}

// --- vocatix-bench print ----------------------------------------------------------------

// The times a job took (three runs) and the time the same bytes take through one buffered write
// loop into a new file, synced once at the end as the job's own file is (without the sync the
// floor is the page cache's speed, which differs from machine to machine far more than the
// disk's), three times; the medians are compared. False when the job made no printout.
bool PrintAgainstFloor(const char* name, const std::string& printed, std::vector<double> ours) {
  std::string bytes;
  {
    std::ifstream in(printed, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: the job printed nothing to %s\n", name, printed.c_str());
    return false;
  }
  std::vector<double> floors;
  for (int run = 0; run < 3; ++run) {
    const std::string copy = printed + ".floor" + std::to_string(run);
    const auto start = Clock::now();
    {
      std::FILE* out = std::fopen(copy.c_str(), "wb");
      if (!out) {
        std::perror("fopen");
        return false;
      }
      constexpr size_t kBuffer = 64 * 1024;
      for (size_t at = 0; at < bytes.size(); at += kBuffer)
        std::fwrite(bytes.data() + at, 1, std::min(kBuffer, bytes.size() - at), out);
      if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) std::perror("fsync");
      std::fclose(out);
    }
    floors.push_back(SecondsSince(start));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double job = median(std::move(ours)), floor = median(floors);
  std::fprintf(stderr, "%s: %zu bytes\n", name, bytes.size());
  std::printf("figure: %s vocatix=%.3f floor=%.3f ratio=%.2f\n", name, job, floor, job / floor);
  return true;
}

int PrintBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  std::vector<double> ours;
  for (int run = 0; run < 3; ++run) {  // each job a file of its own: 0001, 0002, 0003
    HeadlessRun headless(home);
    vx::HeadlessDevice& device = headless.device;
    vx::Program& program = headless.program;
    program.printers.port[0] = vx::PortFor("dir:PRINTOUT", home);
    device.PressAtWait(vx::key::kF10);     // the criteria as they open
    device.PressAtWait(vx::key::kReturn);  // the ready prompt
    device.PressAtWait(vx::key::kReturn);  // where the printout is
    const auto start = Clock::now();
    vx::PrintEmployerList(program);
    ours.push_back(SecondsSince(start));
  }
  const bool printed = PrintAgainstFloor("print_list", home + "/PRINTOUT/0001-list.prn", ours);
  std::filesystem::remove_all(home);
  return printed ? 0 : 1;
}

// --- vocatix-bench letters --------------------------------------------------------------

// `fields`: the sample letter with four field markers in its first paragraph, so that every
// letter is merged and its paragraph refilled.
int LettersBench(int count, bool fields) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  std::vector<double> ours;
  for (int turn = 0; turn < 3; ++turn) {  // each job a file of its own: 0001, 0002, 0003
    HeadlessRun run(home);
    vx::HeadlessDevice& device = run.device;
    vx::Program& program = run.program;
    program.printers.port[0] = vx::PortFor("dir:PRINTOUT", home);
    program.letterDirectory = run.dos.CurrentDirectory() + "/";
    std::vector<std::string> letter = vx::SampleLetterLines();
    if (fields) {
      letter.insert(letter.begin(), "<<FirstName>> <<LastName>>, I hope to join <<Company>>, <<State>>.");
      (void)vx::WriteTextLines(run.dos, "SAMPLE1.LET", letter);
    } else {
      vx::WriteSampleLetter(run.dos);
    }
    // The path and the letter as offered, the list and the options as they open, the printer
    // ready (a folder port does not pause after the first letter).
    for (vx::KeyCode k :
         {vx::key::kReturn, vx::key::kReturn, vx::key::kF10, vx::key::kF10, vx::key::kReturn, vx::key::kReturn})
      device.PressAtWait(k);  // ... and where the printout is
    const auto start = Clock::now();
    vx::PrintLetters(program);
    ours.push_back(SecondsSince(start));
  }
  const bool printed =
      PrintAgainstFloor(fields ? "letters_fields" : "letters", home + "/PRINTOUT/0001-letters.prn", ours);
  std::filesystem::remove_all(home);
  return printed ? 0 : 1;
}

// --- vocatix-bench mailings -------------------------------------------------------------

// This process's resident memory now, in MiB.
double ResidentMib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

// The browser opened twice beside a mailing record of `lines` lines (50,000 employers mailed
// again and again): the first opening reads it whole, the next only sees that it is the same.
int MailingsBench(int lines) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", 1000, false);
  {
    std::FILE* out = std::fopen((home + "/mailings.csv").c_str(), "wb");
    if (!out) {
      std::perror("fopen");
      return 1;
    }
    std::fputs("When,What,List,Company,Name,Letter,Output\r\n", out);
    for (int i = 0; i < lines; ++i)
      std::fprintf(out,
                   "2026-%02d-%02dT09:30:05,letter,CORVANTA,Company Number %d Incorporated,Firstname M. Lastname "
                   "%d,COVER%d.LET,PRINTOUT/%04d-letters.pdf\r\n",
                   1 + i % 12, 1 + i % 28, i % 50000, i % 50000, i % 7, 1 + i / 50000);
    std::fclose(out);
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(home + "/mailings.csv")) / 1e6;
  double first = 0, again = 0, held = 0;
  {
    HeadlessRun run(home);
    auto open = [&] {
      run.device.Press({vx::key::kF10, vx::key::kEsc});  // the criteria as they open; leave at once
      const auto start = Clock::now();
      vx::ViewSearchAdd(run.program);
      return SecondsSince(start);
    };
    const double before = ResidentMib();
    first = open();
    held = ResidentMib() - before;
    again = open();
  }
  std::printf("figure: mailings_first_open %.3f s (%d lines, %.0f MB; %.1f MiB held)\n", first, lines, megabytes, held);
  std::printf("figure: mailings_next_open %.4f s\n", again);
  std::filesystem::remove_all(home);
  return 0;
}

// --- vocatix-bench pdf ------------------------------------------------------------------

int PdfBench(int pages) {
  const std::string home = ScratchDirectory();
  // A letter page as item 4 prints it: the sample letter's text under a heading.
  std::string page;
  for (int i = 0; i < 5; ++i) page += "\r\n";
  page +=
      "     Mr. Alex N. Kowalczyk\r\n     Talent Acquisition Lead\r\n     Nimbus Beacon Media\r\n"
      "     1446 Commerce Drive\r\n     Marlow, AK 62940\r\n\r\n\r\n\r\n     June 15, 1992\r\n\r\n\r\n\r\n"
      "     Dear Mr. Kowalczyk:\r\n\r\n\r\n";
  for (const std::string& line : vx::SampleLetterLines()) page += "     " + line + "\r\n";
  page += "\x0C";
  std::string job;
  for (int i = 0; i < pages; ++i) job += page;
  const auto start = Clock::now();
  const std::string failure = vx::RenderPdf(job, home + "/bench.pdf", vx::PaperSize{});
  const double seconds = SecondsSince(start);
  std::filesystem::remove_all(home);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::printf("figure: pdf_page %.3f ms/page (%d pages)\n", seconds * 1000 / pages, pages);
  return 0;
}

// --- vocatix-bench labels ---------------------------------------------------------------

// The number of pages pdfinfo finds in a PDF; 0 when it finds none.
int PdfPageCount(const std::string& pdf) {
  const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
  FILE* info = ::popen(command.c_str(), "r");
  if (!info) return 0;
  int pages = 0;
  char line[256];
  while (std::fgets(line, sizeof line, info))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  ::pclose(info);
  return pages;
}

// Item 5, option 2 (employers' address labels) for an N-employer list to a pdf: port on Letter
// paper, headless, with the sheet offered first (Avery 5160): the whole job, from the walk of
// the list to the PDF written, per sheet printed.
int LabelsBench(int count) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false, vx::Engine::kDefaultFreeMemory, EmployerWithAddress);
  ::setenv("PAPERSIZE", "letter", 1);
  double seconds = 0;
  {
    HeadlessRun run(home);
    vx::HeadlessDevice& device = run.device;
    run.program.printers.port[0] = vx::PortFor("pdf:PRINTOUT", home);
    device.Type("2");
    // The advice, the list dialog, the printer ready, the sheet and its first label as offered,
    // no sample, where the printout is.
    for (vx::KeyCode k : {vx::key::kReturn, vx::key::kF10, vx::key::kReturn, vx::key::kReturn, vx::key::kReturn,
                          vx::KeyCode{'n'}, vx::key::kReturn})
      device.PressAtWait(k);
    const auto start = Clock::now();
    vx::PrintLabelsAndEnvelopes(run.program);
    seconds = SecondsSince(start);
  }
  const std::string pdf = home + "/PRINTOUT/0001-labels.pdf";
  const int pages = PdfPageCount(pdf);
  std::filesystem::remove_all(home);
  if (pages <= 0) {
    std::fprintf(stderr, "labels: no PDF of label sheets was made\n");
    return 1;
  }
  std::printf("figure: labels_pdf %.3f ms/page (%d pages)\n", seconds * 1000 / pages, pages);
  return 0;
}

// --- vocatix-bench editor ---------------------------------------------------------------

// Item 3 on a letter of `lines` lines, headless: opening it from the pick list, paging down
// through all of it, and saving it after one change, without a dictionary; then, with
// spelling on (the en_US dictionary), opening a letter of as many lines that starts with a
// paragraph of 40 and typing a sentence at that paragraph's start, each key reflowing it.
// Each key's work is the time between the program's waits for keys (the headless console
// hands keys over at once).
int EditorBench(int lines) {
  const std::string home = ScratchDirectory();
  {
    std::ofstream letter(home + "/LONG.LET", std::ios::binary);
    for (int i = 0; i < lines; ++i)
      letter << "Line " << i << " of a long letter, written to see the word processor keep up.\r\n";
  }
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  ::setenv("VOCATIX_DICTIONARIES", home.c_str(), 1);  // no dictionary there
  HeadlessRun run(home);
  run.program.letterDirectory = home + "/";
  std::vector<Clock::time_point> waits;
  run.device.OnWait([&](const vx::Screen&) { waits.push_back(Clock::now()); });
  const int pages = lines / (vx::kLetterRows - 1) + 1;
  run.device.Press({vx::key::kReturn, vx::key::kReturn});  // the pick list's first letter
  for (int i = 0; i < pages; ++i) run.device.Press(vx::key::kPgDn);
  run.device.Press({'x', vx::editor_keys::kF2, vx::key::kEsc});
  const auto start = Clock::now();
  vx::EditLetters(run.program);
  const double total = SecondsSince(start);
  ::unsetenv("VOCATIX_DICTIONARIES");
  // Waits: name prompt, pick list, the opened letter, one after each page, 'x', F2.
  const size_t opened = 2, paged = opened + static_cast<size_t>(pages), saved = paged + 2;
  bool whole = waits.size() == saved + 1 && std::filesystem::file_size(home + "/LONG.BAK") > 0;
  if (whole) {
    std::printf("figure: editor_open %.2f ms (%d lines)\n", ms(waits[opened - 1], waits[opened]), lines);
    std::printf("figure: editor_page_down %.3f ms/key\n", ms(waits[opened], waits[paged]) / pages);
    std::printf("figure: editor_save %.2f ms\n", ms(waits[saved - 1], waits[saved]));
  }
  std::fprintf(stderr, "editor: %zu waits, %.2f s in all\n", waits.size(), total);
  std::filesystem::remove_all(home + "/LONG.LET");
  std::filesystem::remove_all(home + "/LONG.BAK");

  // With spelling: a 40-line paragraph, then the rest of the letter.
  {
    std::ofstream letter(home + "/PARA.LET", std::ios::binary);
    for (int i = 0; i < 40; ++i) letter << "Words of a paragraph that runs on for forty lines, line " << i << ".\r\n";
    letter << "\r\n";
    for (int i = 41; i < lines; ++i)
      letter << "Line " << i << " of a long letter, written to see the word processor keep up.\r\n";
  }
  // Opening: the letter on the screen, taking keys, while the dictionary loads beside it.
  {
    HeadlessRun opening(home);
    opening.program.letterDirectory = home + "/";
    std::vector<Clock::time_point> openWaits;
    opening.device.OnWait([&](const vx::Screen&) { openWaits.push_back(Clock::now()); });
    opening.device.Press({vx::key::kReturn, vx::key::kReturn, vx::key::kEsc});
    vx::EditLetters(opening.program);
    if (openWaits.size() == opened + 1)
      std::printf("figure: editor_open_spell %.2f ms\n", ms(openWaits[opened - 1], openWaits[opened]));
    else
      whole = false;
  }
  // Typing as a person types, each key when the program waits: the first wait comes once the
  // letter is shown with its spelling.
  const std::string sentence = "I would like to apply for the post you advertised last week. ";
  HeadlessRun spelt(home);
  spelt.program.letterDirectory = home + "/";
  std::vector<Clock::time_point> spellWaits;
  std::string status;
  spelt.device.OnWait([&](const vx::Screen& screen) {
    spellWaits.push_back(Clock::now());
    if (spellWaits.size() == opened + 1) status = screen.RowText(1);  // the opened letter's
  });
  spelt.device.Press({vx::key::kReturn, vx::key::kReturn});
  for (char c : sentence) spelt.device.PressAtWait(static_cast<uint8_t>(c));
  spelt.device.PressAtWait(vx::key::kEsc);
  spelt.device.PressAtWait('n');
  vx::EditLetters(spelt.program);
  // Waits: name prompt, pick list, the opened letter, one after each key typed, the question.
  const size_t typed = opened + sentence.size();
  const bool spelling = status.find("No dictionary") == std::string::npos;
  if (spellWaits.size() == typed + 2 && spelling) {
    std::printf("figure: editor_spelling_shown %.2f ms\n", ms(spellWaits[opened - 1], spellWaits[opened]));
    std::printf("figure: editor_type_in_paragraph %.3f ms/key\n",
                ms(spellWaits[opened], spellWaits[typed]) / static_cast<double>(sentence.size()));
  } else {
    std::fprintf(stderr, "editor: %zu waits with spelling (no en_US dictionary?)\n", spellWaits.size());
    whole = false;
  }
  std::filesystem::remove_all(home);
  return whole ? 0 : 1;
}

// --- vocatix-bench find -----------------------------------------------------------------

int FindBench(int count) {
  const std::string home = ScratchDirectory();
  const char* const kMiss = "qzxv";  // no employer holds it, and no company begins with it
  // Employer() with the other four fields a find looks at filled in, as a real list has them.
  const auto person = [](int i) {
    vx::EmployerRecord r = Employer(i);
    r.FirstName = "First" + std::to_string(i % 997);
    r.Title = "Manager " + std::to_string(i % 89) + " of Sales";
    r.Address1 = std::to_string(i % 9000 + 100) + " Main Street";
    r.Address2 = "Springfield " + r.State + " " + std::to_string(10000 + i % 89999);
    return r;
  };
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
      if (!vx::AddEmployer(engine, block, person(i), number).ok()) return 1;
    }
    engine.CloseBlock(block);
  }
  sqlite3* db = nullptr;
  sqlite3_open((home + "/find.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA cache_size=-524288; PRAGMA mmap_size=1073741824;"
               "CREATE TABLE employer(company TEXT, first TEXT, last TEXT, title TEXT, address1 TEXT, address2 TEXT);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO employer VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < count; ++i) {
    const vx::EmployerRecord e = person(i);
    int column = 1;
    for (const std::string* field : {&e.Company, &e.FirstName, &e.LastName, &e.Title, &e.Address1, &e.Address2})
      sqlite3_bind_text(insert, column++, field->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rowid FROM employer WHERE company LIKE ?1 OR first LIKE ?1 OR last LIKE ?1 OR "
                     "title LIKE ?1 OR address1 LIKE ?1 OR address2 LIKE ?1 LIMIT 1",
                     -1, &query, nullptr);
  const std::string pattern = std::string("%") + kMiss + "%";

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
  const auto theirs = [&] {
    const auto start = Clock::now();
    sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(query) != SQLITE_DONE) {
      std::fprintf(stderr, "SQLite found the text\n");
      std::exit(1);
    }
    sqlite3_reset(query);
    return SecondsSince(start);
  };
  ours();  // warm the caches alike
  theirs();
  // Five of each, in turn; the medians are reported.
  std::vector<double> ourRuns, theirRuns;
  for (int run = 0; run < 5; ++run) {
    ourRuns.push_back(ours());
    theirRuns.push_back(theirs());
  }
  std::sort(ourRuns.begin(), ourRuns.end());
  std::sort(theirRuns.begin(), theirRuns.end());
  Figure("find_miss", ourRuns[2], theirRuns[2]);
  sqlite3_finalize(query);
  sqlite3_close(db);
  std::filesystem::remove_all(home);
  return 0;
}

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (what == "journal") return Journal(count > 0 ? count : 500);
  if (what == "count") return Count(count > 0 ? count : 100000);
  if (what == "rss-count" && argc > 2) return RssCount(argv[2]);
  if (what == "engine") return EngineBench(count > 0 ? count : 100000);
  if (what == "import") return ImportBench(count > 0 ? count : 200000);
  if (what == "browse") return BrowseBench(count > 0 ? count : 100000);
  if (what == "print") return PrintBench(count > 0 ? count : 100000);
  if (what == "letters") {
    const int letters = count > 0 ? count : 10000;
    return LettersBench(letters, false) | LettersBench(letters, true);
  }
  if (what == "pdf") return PdfBench(count > 0 ? count : 1000);
  if (what == "mailings") return MailingsBench(count > 0 ? count : 2000000);
  if (what == "labels") return LabelsBench(count > 0 ? count : 10000);
  if (what == "editor") return EditorBench(count > 0 ? count : 10000);
  if (what == "find") return FindBench(count > 0 ? count : 1000000);
  std::fprintf(stderr,
               "usage: vocatix-bench journal [N] | count [N] | engine [N] | import [N] | browse [N] | print [N] | "
               "letters [N] | mailings [N] | pdf [N] | labels [N] | editor [N] | find [N]\n");
  return 2;
}
