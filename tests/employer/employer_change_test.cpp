// An employer change (add, change, remove) on a journaled list, stopped at every write and
// flush: killed (the host keeps what was written) or crashed (what was not flushed is lost).
// After the next open the list holds a whole number of changes — never an employer without
// its entry, an entry naming a free slot, or a record under its old key.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "store/errors.h"
#include "support/crash_dos.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/kill_switch.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

struct Change {
  enum Kind { Add, Edit, Remove } kind;
  std::string company;   // added, or the new company of an edit
  std::string was = "";  // an edit's or a removal's employer, by company
};

// What a list holds: its entries, and every record in use with its bytes.
struct ListState {
  std::set<std::pair<std::string, int32_t>> entries;
  std::map<int32_t, std::string> records;
  bool operator==(const ListState&) const = default;
};

EmployerRecord Employer(const std::string& company, const std::string& note = "") {
  EmployerRecord e = NewEmployerRecord();
  e.Company = company;
  e.LastName = "Lee";
  e.Address1 = "1 Main St";
  e.Notes1 = note;
  return e;
}

// The prepared list: 70 employers, so that the index has a split root; then a series of
// changes that moves keys across pages, reuses freed slots and edits in place.
std::vector<Change> Series() {
  return {{Change::Add, "Aardvark Ltd"},          {Change::Edit, "Zeta Corp", "Firm 010"},
          {Change::Remove, "", "Firm 040"},       {Change::Add, "Midway Inc"},  // into the slot just freed
          {Change::Edit, "Firm 020", "Firm 020"},                               // same key, new note
          {Change::Remove, "", "Aardvark Ltd"},   {Change::Edit, "Beta Co", "Zeta Corp"}};
}

class EmployerChanges : public ::testing::Test {
 protected:
  test::TempDir dir;
  PosixDos posix{dir.path()};

  static std::unique_ptr<Engine> Started(Dos& dos) {
    auto engine = std::make_unique<Engine>(dos, 30000 + 64 * Engine::kBufferCost);
    test::StartEngine(*engine);
    return engine;
  }

  // Applies `change` to the list as the program does; false on any failure.
  static bool Apply(Engine& engine, FileBlock* list, const Change& change) {
    if (change.kind == Change::Add) {
      int32_t number = 0;
      return AddEmployer(engine, list, Employer(change.company), number).ok();
    }
    int32_t number = 0;
    std::string key = CompanyKey(Employer(change.was), kCompanyIndex);
    engine.LocateAtLeast(list, kCompanyIndex, number, key);
    if (!engine.EngineOk) return false;
    EmployerBytes bytes{};
    engine.ReadRecord(list, number, bytes);
    if (!engine.EngineOk) return false;
    const EmployerRecord before = DecodeEmployer(bytes);
    if (change.kind == Change::Remove) return RemoveEmployer(engine, list, number, before).ok();
    return ChangeEmployer(engine, list, number, before, Employer(change.company, "edited")).ok();
  }

  static ListState Read(Engine& engine, FileBlock* list) {
    ListState s;
    int32_t number = 0;
    std::string key;
    engine.LocateKey(list, kCompanyIndex, number, key, -1);
    while (engine.EngineOk) {
      s.entries.insert({key, number});
      engine.StepForward(list, kCompanyIndex, number, key);
    }
    std::set<int32_t> free;
    EmployerBytes bytes{};
    for (int32_t link = list->areas[0].freeHead; link != -1 && free.size() < 1000;) {
      free.insert(link);
      engine.ReadRecord(list, link, bytes);
      link = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
    }
    for (int32_t n = 1; n <= list->areas[0].allocatedCount; ++n) {
      if (free.count(n)) continue;
      engine.ReadRecord(list, n, bytes);
      s.records[n] = std::string(bytes.begin(), bytes.end());
    }
    return s;
  }

  // Makes the list of 70 employers, keeps its files in `prepared`, then runs the series on
  // it and returns every state it passes through, whole changes only.
  std::vector<ListState> Prepare(std::map<std::string, std::string>& prepared) {
    FaultDos dos(posix);
    dos.SkipFlushes();
    auto engine = Started(dos);
    EXPECT_TRUE(CreateEmployerList(*engine, "jobfile2").ok());
    FileBlock* list = nullptr;
    EXPECT_TRUE(OpenEmployerList(*engine, list, "jobfile2", false, true).ok());
    for (int i = 0; i < 70; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Firm %03d", i);
      int32_t number = 0;
      EXPECT_TRUE(AddEmployer(*engine, list, Employer(name), number).ok());
    }
    SaveFiles(prepared);
    std::vector<ListState> states{Read(*engine, list)};
    for (const Change& c : Series()) {
      EXPECT_TRUE(Apply(*engine, list, c));
      states.push_back(Read(*engine, list));
    }
    engine->CloseBlock(list);
    RestoreFiles(prepared);
    return states;
  }

  void SaveFiles(std::map<std::string, std::string>& files) {
    for (const char* f : {"jobfile2.DAT", "jobfile2.IX", "jobfile2.DIA"}) files[f] = dir.Read(f);
  }
  void RestoreFiles(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  }

  // Opens the list (rolling back what the journal holds), checks that it is whole and
  // returns the index of the series state it equals, or -1.
  int Recovered(const std::vector<ListState>& states) {
    FaultDos dos(posix);
    dos.SkipFlushes();
    auto engine = Started(dos);
    FileBlock* list = nullptr;
    const ListResult opened = OpenEmployerList(*engine, list, "jobfile2", false, true);
    EXPECT_TRUE(opened.ok()) << "the open rolls back: " << opened.error;
    if (!opened.ok()) return -1;
    const ListState found = Read(*engine, list);
    engine->CloseBlock(list);
    EXPECT_EQ(dir.Read("jobfile2.DIA").size(), 1u) << "the journal is empty again";
    for (size_t k = 0; k < states.size(); ++k)
      if (found == states[k]) return static_cast<int>(k);
    ADD_FAILURE() << "not a whole number of changes: " << found.entries.size() << " entries, " << found.records.size()
                  << " records";
    return -1;
  }
};

TEST_F(EmployerChanges, KilledAtEveryWriteOrFlushTheListHoldsWholeChanges) {
  std::map<std::string, std::string> prepared;
  const std::vector<ListState> states = Prepare(prepared);
  int last = 0, kills = 0;
  test::TempDir live;  // the series runs over these files; each kill's files come back to dir
  for (const auto& [name, bytes] : prepared) live.Write(name, bytes);
  const auto series = [&] {
    PosixDos livePosix(live.path());
    FaultDos liveDos(livePosix);
    liveDos.SkipFlushes();
    test::KillAtEveryChange(liveDos);
    auto engine = Started(liveDos);
    FileBlock* list = nullptr;
    if (!OpenEmployerList(*engine, list, "jobfile2", false, true).ok()) return 3;
    for (const Change& c : Series())
      if (!Apply(*engine, list, c)) return 3;
    return 0;
  };
  test::SweepKills(live.path(), dir.path(), series, [&](int n, test::ChildEnd end) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 3000) << "the series must end";
    ASSERT_NE(end, test::ChildEnd::Failed) << "the series runs cleanly until it is killed";
    const int k = Recovered(states);
    ASSERT_GE(k, last) << "a later kill never finds an earlier state";
    last = k;
    if (end == test::ChildEnd::Exited0)
      EXPECT_EQ(k, static_cast<int>(states.size()) - 1);
    else
      ++kills;
  });
  EXPECT_GT(kills, static_cast<int>(Series().size()) * 4) << "every change writes and flushes several times";
}

TEST_F(EmployerChanges, ACrashLosingUnflushedWritesLeavesWholeChanges) {
  std::map<std::string, std::string> files;
  const std::vector<ListState> all = Prepare(files);
  const std::vector<Change> series = Series();
  // Each change is crashed alone, from the state before it.
  for (size_t c = 0; c < series.size(); ++c) {
    SCOPED_TRACE("change " + std::to_string(c));
    int crashes = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("stopped at change " + std::to_string(n));
      RestoreFiles(files);
      bool stopped = false;
      {
        CrashDos crash(posix);
        auto engine = Started(crash);
        FileBlock* list = nullptr;
        ASSERT_TRUE(OpenEmployerList(*engine, list, "jobfile2", false, true).ok());
        crash.StopAt(n);
        Apply(*engine, list, series[c]);
        stopped = crash.Stopped();
        engine.reset();  // while stopped its closing changes nothing
        if (stopped) crash.Crash();
      }
      const int k = Recovered(all);
      EXPECT_TRUE(k == static_cast<int>(c) || k == static_cast<int>(c) + 1) << "found state " << k;
      if (!stopped) break;
      ++crashes;
    }
    EXPECT_GT(crashes, 3) << "the crashes must reach the change";
    // The last run was not stopped: the next change starts from this one done.
    SaveFiles(files);
  }
}

}  // namespace
}  // namespace vx
