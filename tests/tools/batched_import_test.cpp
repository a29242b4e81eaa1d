// An import into a journaled list goes in batches, each one transaction: a kill or a power cut
// leaves the list as it was or with whole batches more, and a batch costs one set of flushes
// however many employers it holds. A batch takes at least kBatch rows, and as many as the
// list holds when it begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "employer/employer.h"
#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool_fixture.h"
#include "store/engine.h"
#include "support/crash_dos.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/kill_switch.h"

namespace vx::list_tool {
namespace {

constexpr size_t kBatch = 3;
const char* const kListFiles[] = {"jobfile2.DAT", "jobfile2.IX", "jobfile2.DIA"};

struct BatchedImport : ListToolTest {
  // The rows of a CSV file as the export writes them, the first `count` of them, sorted (the
  // export's order among equal company keys follows the record numbers).
  static std::vector<std::string> ExportLines(const std::string& csv, size_t count = SIZE_MAX) {
    std::string error;
    const auto rows = ParseCsv(csv, error);
    std::vector<std::string> lines;
    if (!rows || rows->empty()) return lines;
    const auto columns = MapHeader(rows->front(), error);
    for (size_t i = 1; i < rows->size() && i <= count; ++i)
      lines.push_back(CsvLine(EmployerToFields(*RowToEmployer((*rows)[i], *columns, error))));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The list's employers as exported, sorted; the list passes the check first.
  std::vector<std::string> Listed() {
    std::ostringstream out, err;
    EXPECT_EQ(Check(dos, "jobfile2", out, err), 0) << out.str() << err.str();
    return ExportLines(ExportedText("jobfile2"));
  }
  // The next open rolls back what the journal holds.
  void Reopen() {
    Engine engine(dos);
    test::StartEngine(engine);
    FileBlock* list = nullptr;
    const ListResult opened = OpenEmployerList(engine, list, "jobfile2", false, true);
    ASSERT_TRUE(opened.ok()) << opened.error;
    engine.CloseBlock(list);
  }
  std::map<std::string, std::string> SaveList() {
    std::map<std::string, std::string> files;
    for (const char* f : kListFiles)
      if (dir.Exists(f)) files[f] = dir.Read(f);
    return files;
  }
  void RestoreList(const std::map<std::string, std::string>& files) {
    for (const char* f : kListFiles) std::remove(dir.File(f).c_str());
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  }
  // Where the batches of `rows` rows end, imported into a list of `listed` employers.
  static std::vector<size_t> BatchEnds(size_t listed, size_t rows) {
    std::vector<size_t> ends;
    for (size_t k = 0; k < rows;) ends.push_back(k = std::min(rows, k + std::max(kBatch, listed + k)));
    return ends;
  }
  // How many of the file's rows (in file order) the list holds beside `before`: a whole
  // number of batches or all of them, else -1.
  static int BatchesIn(const std::vector<std::string>& listed, const std::vector<std::string>& before,
                       const std::string& csv, size_t rows) {
    std::vector<size_t> whole = BatchEnds(before.size(), rows);
    whole.insert(whole.begin(), 0);
    for (size_t k : whole) {
      std::vector<std::string> expected = ExportLines(csv, k);
      expected.insert(expected.end(), before.begin(), before.end());
      std::sort(expected.begin(), expected.end());
      if (expected == listed) return static_cast<int>(k);
    }
    return -1;
  }
};

TEST_F(BatchedImport, ABatchCostsTheSameFlushesWhateverItsSize) {
  // Each run imports into a new list; only the number of rows differs.
  std::map<int, int> flushes;
  for (int rows : {4, 40}) {
    RestoreList({});
    dir.Write("rows.csv", SampleCsv(rows, 5));
    FaultDos counted(dos);
    std::ostringstream out, err;
    ASSERT_EQ(Import(counted, "jobfile2", dir.File("rows.csv"), {}, out, err), 0) << err.str();
    flushes[rows] = counted.Calls(DosOp::Commit);
  }
  EXPECT_EQ(flushes[40], flushes[4]) << "one set of flushes for the batch, not some per employer";
}

TEST_F(BatchedImport, BatchesGrowWithTheList) {
  struct Case {
    int listed, rows;
    std::vector<size_t> ends;  // the rows added after each batch
  };
  const Case cases[] = {
      {0, 10, {3, 6, 10}},  // 3, then as many as the list holds
      {0, 2, {2}},          // fewer rows than the smallest batch
      {4, 10, {4, 10}},     // the list's 4 from the first batch on
      {20, 10, {10}},       // a list larger than the file: one batch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listed) + " employers listed, " + std::to_string(c.rows) + " rows");
    ASSERT_EQ(BatchEnds(c.listed, c.rows), c.ends) << "the tests' own reckoning";
    RestoreList({});
    std::ostringstream out, err;
    if (c.listed > 0) {
      dir.Write("before.csv", SampleCsv(c.listed, 21));
      ASSERT_EQ(Import(dos, "jobfile2", dir.File("before.csv"), {}, out, err), 0) << err.str();
    }
    dir.Write("rows.csv", SampleCsv(c.rows, 22));
    ImportOptions options;
    options.batchRows = kBatch;
    std::vector<size_t> ends;
    options.progress = [&](size_t added, size_t) { ends.push_back(added); };
    ASSERT_EQ(Import(dos, "jobfile2", dir.File("rows.csv"), options, out, err), 0) << err.str();
    EXPECT_EQ(ends, c.ends);
  }
}

TEST_F(BatchedImport, TheReportSaysWhichRowsWentInWhenABatchFails) {
  const std::string csv = SampleCsv(10, 6);
  dir.Write("rows.csv", csv);
  // Learn how many writes the first two batches make, then fail the write after them.
  int writes = 0;
  {
    FaultDos counted(dos);
    ImportOptions options;
    options.batchRows = kBatch;
    int batches = 0;
    options.progress = [&](size_t, size_t) {
      if (++batches == 2) writes = counted.Calls(DosOp::Write);
    };
    std::ostringstream out, err;
    ASSERT_EQ(Import(counted, "jobfile2", dir.File("rows.csv"), options, out, err), 0) << err.str();
  }
  ASSERT_GT(writes, 0);
  RestoreList({});
  FaultDos failing(dos);
  failing.FailNth(DosOp::Write, writes + 2, dos_error::kWriteFault);
  ImportOptions options;
  options.batchRows = kBatch;
  std::ostringstream out, err;
  EXPECT_EQ(Import(failing, "jobfile2", dir.File("rows.csv"), options, out, err), 1);
  EXPECT_NE(err.str().find("adding the employers of lines 8 to 11 failed"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("6 employers (lines 2 to 7) went in before it"), std::string::npos) << err.str();
  Reopen();
  EXPECT_EQ(Listed(), ExportLines(csv, 6));
  // The undone batch's records are gone from the data file too: a repair, which goes by the
  // file's size, does not bring them back.
  std::ostringstream repairOut, repairErr;
  ASSERT_EQ(Repair(dos, "jobfile2", repairOut, repairErr), 0) << repairErr.str();
  EXPECT_EQ(Listed(), ExportLines(csv, 6)) << repairOut.str();
}

// A flush the disk fails, at any point of the import: the import says so (never "imported"),
// names the disk's error, and the list's next open leaves whole batches.
TEST_F(BatchedImport, AFailedFlushFailsTheImportAndTheNextOpenLeavesWholeBatches) {
  const std::string csv = SampleCsv(10, 12);
  dir.Write("rows.csv", csv);
  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("flush " + std::to_string(n) + " fails");
    ASSERT_LT(n, 200) << "the import must end";
    RestoreList({});
    FaultDos failing(dos);
    failing.FailFrom(DosOp::Commit, n, dos_error::kDriveNotReady);  // as an I/O error is told
    ImportOptions options;
    options.batchRows = kBatch;
    std::ostringstream out, err;
    const int code = Import(failing, "jobfile2", dir.File("rows.csv"), options, out, err);
    if (code == 0) {
      EXPECT_LT(failing.Calls(DosOp::Commit), n) << "a failed flush was passed over";
      break;
    }
    ++failures;
    EXPECT_EQ(out.str().find("imported"), std::string::npos) << out.str();
    if (err.str().find("cannot create") != std::string::npos) continue;  // no list was made
    EXPECT_NE(err.str().find("error 10190"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the drive is not ready"), std::string::npos)
        << "the disk's error is named: " << err.str();
    Reopen();
    EXPECT_GE(BatchesIn(Listed(), {}, csv, 10), 0) << "whole batches";
  }
  EXPECT_GT(failures, 5);
}

// A child process imports in batches of three and ends itself at the n-th write or flush, for
// every n the import reaches.
TEST_F(BatchedImport, KilledAtEveryWriteOrFlushTheListHoldsWholeBatches) {
  const std::string csv = SampleCsv(10, 11);
  dir.Write("rows.csv", csv);
  int last = 0, kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 1000) << "the import must end";
    RestoreList({});
    const test::ChildEnd end = test::RunInChild([&] {
      std::ostringstream o, e;
      PosixDos childPosix(dir.path());
      FaultDos childDos(childPosix);
      test::KillAtChange(childDos, n);
      ImportOptions options;
      options.batchRows = kBatch;
      return Import(childDos, "jobfile2", dir.File("rows.csv"), options, o, e);
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    if (!dir.Exists("jobfile2.DAT")) {
      EXPECT_EQ(last, 0) << "the list, once there, stays";
      continue;
    }
    Reopen();
    const int k = BatchesIn(Listed(), {}, csv, 10);
    ASSERT_NE(k, -1) << "whole batches only";
    ASSERT_GE(k, last) << "never fewer than a kill before";
    last = k;
    if (end == test::ChildEnd::Exited0) {
      EXPECT_EQ(k, 10);
      break;
    }
    ++kills;
  }
  EXPECT_GT(kills, 4 * 3) << "each batch writes and flushes several times";
}

// A power cut at every disk change of a batched import into a list that holds employers and
// free slots (reused first): what was flushed decides, and it is still whole batches.
TEST_F(BatchedImport, ACrashLosingUnflushedWritesLeavesWholeBatches) {
  dir.Write("before.csv", SampleCsv(6, 3));
  {
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "jobfile2", dir.File("before.csv"), {}, out, err), 0) << err.str();
    Engine engine(dos);
    test::StartEngine(engine);
    FileBlock* list = nullptr;
    ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile2", false, true).ok());
    for (int32_t number : {2, 5}) {
      EmployerBytes bytes{};
      engine.ReadRecord(list, number, bytes);
      ASSERT_TRUE(RemoveEmployer(engine, list, number, DecodeEmployer(bytes)).ok());
    }
    engine.CloseBlock(list);
  }
  const std::vector<std::string> before = Listed();
  ASSERT_EQ(before.size(), 4u);
  const std::map<std::string, std::string> saved = SaveList();
  const std::string csv = SampleCsv(10, 12);
  dir.Write("rows.csv", csv);
  int last = 0, crashes = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("stopped at change " + std::to_string(n));
    ASSERT_LT(n, 1000) << "the import must end";
    RestoreList(saved);
    bool stopped = false;
    {
      CrashDos crash(dos);
      crash.StopAt(n);
      ImportOptions options;
      options.batchRows = kBatch;
      std::ostringstream out, err;
      const int code = Import(crash, "jobfile2", dir.File("rows.csv"), options, out, err);
      stopped = crash.Stopped();
      if (!stopped) {
        ASSERT_EQ(code, 0) << err.str();
      }
      if (stopped) crash.Crash();
    }
    Reopen();
    const int k = BatchesIn(Listed(), before, csv, 10);
    ASSERT_NE(k, -1) << "the list before the import and whole batches of it";
    EXPECT_GE(k, last);
    last = k;
    if (!stopped) {
      EXPECT_EQ(k, 10);
      break;
    }
    ++crashes;
  }
  EXPECT_GT(crashes, 4 * 3);
}

}  // namespace
}  // namespace vx::list_tool
