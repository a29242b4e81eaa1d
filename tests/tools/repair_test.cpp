// Repair never makes a list worse: it keeps every employer the data file holds, says what it
// found, and leaves the files as they were when it cannot finish.
#include <gtest/gtest.h>

#include <sstream>

#include "list_tool/commands.h"
#include "platform/fault_dos.h"
#include "platform/posix_dos.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "support/temp_dir.h"

namespace vx::lists {
namespace {

struct Repairing : ::testing::Test {
  test::TempDir dir;
  PosixDos posix{dir.path()};
  FaultDos dos{posix};
  std::string sample;

  void SetUp() override {
    sample = SampleCsv(200, 4);
    dir.Write("sample.csv", sample);
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
  }
  // The employers an export finds, or -1 when it fails.
  int Exported() {
    std::ostringstream out, err;
    if (Export(dos, "list", dir.File("out.csv"), out, err) != 0) return -1;
    const std::string csv = dir.Read("out.csv");
    return static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1;
  }
  void SetHeader(size_t offset, int32_t value) {
    std::string dat = dir.Read("list.DAT");
    PutI32(reinterpret_cast<uint8_t*>(dat.data()) + offset, value);
    dir.Write("list.DAT", dat);
  }
  int Repair(std::string& said) {
    std::ostringstream out, err;
    const int code = vx::lists::Repair(dos, "list", out, err);
    said = out.str() + err.str();
    return code;
  }
  int Check() {
    std::ostringstream out, err;
    return vx::lists::Check(dos, "list", out, err);
  }
};

// The header's counts are checked against the file: a count lowered or raised, or raised
// and then added to (the additions land far beyond the file's end), keeps every employer.
TEST_F(Repairing, TheDataFileSaysWhatItHoldsNotItsHeader) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  struct Case {
    const char* what;
    int32_t allocated;
    bool importAfter;
    int employers;
    const char* said;
  };
  const Case cases[] = {
      {"count lowered", 100, false, 200, "the header counts 100 slots, the file holds 200"},
      {"count raised", 5000, false, 200, "the header counts 5000 slots, the file holds 200"},
      {"count raised, then 200 more added", 5000, true, 400, "4800 slots hold nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    SetHeader(8, c.allocated);
    if (c.importAfter) {
      std::ostringstream out, err;
      ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
    }
    std::string said;
    EXPECT_EQ(Repair(said), 0) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Exported(), c.employers);
  }
}

TEST_F(Repairing, ADamagedFreeChainChangesNothing) {
  // Two employers removed, then the chain made to loop.
  {
    std::ostringstream out, err;
    Engine engine(dos);
    engine.StartEngine(30000, 0);
    FileBlock* block = nullptr;
    engine.OpenBlock(block, "list", false, false);
    engine.RemoveRecord(block, 5);
    engine.RemoveRecord(block, 9);
    engine.CloseBlock(block);
    ASSERT_TRUE(engine.EngineOk);
  }
  std::string dat = dir.Read("list.DAT");
  PutI32(reinterpret_cast<uint8_t*>(dat.data()) + 5 * 351, 9);  // 9 → 5 → 9 …
  dir.Write("list.DAT", dat);
  const std::string ix = dir.Read("list.IX");
  std::string said;
  EXPECT_EQ(Repair(said), 1);
  EXPECT_NE(said.find("the free-slot chain is damaged"), std::string::npos) << said;
  EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
  EXPECT_EQ(dir.Read("list.DAT"), dat);
  EXPECT_EQ(dir.Read("list.IX"), ix) << "the index is not wiped first";
}

TEST_F(Repairing, AJournalThatCannotBeReplayedIsKeptAsideAndTheListRebuilt) {
  dir.Write("list.DIA", std::string(1, '\0') + "garbage that is no journal record");
  EXPECT_EQ(Exported(), -1) << "the list cannot be opened as it is";
  std::string said;
  EXPECT_EQ(Repair(said), 0) << said;
  EXPECT_NE(said.find("kept as list.DIA.saved"), std::string::npos) << said;
  EXPECT_TRUE(dir.Exists("list.DIA.saved"));
  EXPECT_FALSE(dir.Exists("list.DIA"));
  EXPECT_EQ(Exported(), 200);
}

// Every write and flush of a repair fails in turn: a repair that fails leaves the list's
// files exactly as they were.
TEST_F(Repairing, AFailedRepairLeavesTheFilesAsTheyWere) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  int failures = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    const int writesBefore = dos.Calls(DosOp::Write);
    dos.FailNth(DosOp::Write, n, dos_error::kDiskFull);
    std::string said;
    const int code = Repair(said);
    const bool reached = dos.Calls(DosOp::Write) - writesBefore >= n;
    dos.Heal();
    if (code == 0) {
      EXPECT_EQ(Exported(), 200);
      if (!reached) break;
      continue;
    }
    ++failures;
    EXPECT_EQ(dir.Read("list.DAT"), dat) << said;
    EXPECT_EQ(dir.Read("list.IX"), ix) << said;
    EXPECT_FALSE(dir.Exists("list-new.DAT"));
    EXPECT_FALSE(dir.Exists("list-new.IX"));
  }
  EXPECT_GT(failures, 2);
}

}  // namespace
}  // namespace vx::lists
