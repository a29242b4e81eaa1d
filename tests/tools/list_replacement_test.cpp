// Repair puts its rebuilt files in the list's place as one step: no other program gets in
// while it does, and a repair ended at any write or rename leaves a list that opens whole or
// is refused (with the repair advice) until repair has been run again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/kill_switch.h"

namespace vx::list_tool {
namespace {

struct Replacing : ListToolTest {
  FaultDos faults{dos};
  std::vector<std::string> expected;

  void SetUp() override {
    dir.Write("sample.csv", SampleCsv(40, 9));
    dir.Write("one.csv", "Company,State\nLate Arrival Ltd,OH\n");
    std::ostringstream out, err;
    ASSERT_EQ(Import(faults, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
    // Employers removed near the front, so that the rebuilt data file numbers the others anew
    // and the old index would name the wrong records.
    {
      Engine engine(faults);
      test::StartEngine(engine);
      FileBlock* block = nullptr;
      ASSERT_TRUE(OpenEmployerList(engine, block, "list", false, false).ok());
      for (int32_t n : {2, 5, 6}) {
        EmployerBytes bytes{};
        engine.ReadRecord(block, n, bytes);
        ASSERT_TRUE(RemoveEmployer(engine, block, n, DecodeEmployer(bytes)).ok());
      }
      engine.CloseBlock(block);
    }
    expected = Rows();
    ASSERT_EQ(expected.size(), 38u);  // the header row and 37 employers
    // The in-use flag of a change that was not closed: what sends a user to repair.
    std::string dat = dir.Read("list.DAT");
    dat[20] = 1;
    dir.Write("list.DAT", dat);
  }
  // The exported rows, sorted (empty when the export fails).
  std::vector<std::string> Rows() { return SortedExportLines("list", &faults); }
  int Check(std::string& said) {
    std::ostringstream out, err;
    const int code = vx::list_tool::Check(faults, "list", out, err);
    said = out.str() + err.str();
    return code;
  }
  // An import in another process: 0 imported, 1 refused as in use, 2 failed otherwise.
  int ImportElsewhere() {
    const pid_t child = ::fork();
    if (child == 0) {
      PosixDos childDos(dir.path());
      std::ostringstream out, err;
      const int code = Import(childDos, "list", dir.File("one.csv"), {}, out, err);
      if (code != 0 && err.str().find("in use by another program") == std::string::npos) {
        dir.Write("child.err", err.str());
        ::_exit(2);
      }
      ::_exit(code == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
  }
  // The list opens as the program opens it and is whole, or it is refused with the repair
  // advice and whole after one more repair. Says which.
  bool OpensWholeOrIsRefusedUntilRepaired() {
    bool refused = false;
    {
      Engine engine(dos);
      test::StartEngine(engine);
      FileBlock* block = nullptr;
      const ListResult opened = OpenEmployerList(engine, block, "list", false, false);
      if (opened.ok()) engine.CloseBlock(block);
      refused = !opened.ok();
      EXPECT_TRUE(opened.ok() || MayNeedRepair(opened.error)) << "error " << opened.error;
    }
    if (refused) {
      std::ostringstream out, err;
      EXPECT_EQ(Repair(faults, "list", out, err), 0) << out.str() << err.str();
    }
    std::string said;
    EXPECT_EQ(Check(said), 0) << said;
    EXPECT_EQ(Rows(), expected);
    return refused;
  }
};

TEST_F(Replacing, NoOtherProgramGetsInWhileTheFilesAreReplaced) {
  std::vector<int> tries;  // how each import started meanwhile ended
  int renames = 0;
  faults.OnCall([&](DosOp op, int) {
    if (op == DosOp::Rename) ++renames;
    if (renames > 0 && test::ChangesDisk(op)) tries.push_back(ImportElsewhere());
  });
  std::ostringstream out, err;
  EXPECT_EQ(Repair(faults, "list", out, err), 0) << out.str() << err.str();
  faults.OnCall(nullptr);
  ASSERT_GE(tries.size(), 2u) << "imports tried at each rename and after";
  for (size_t i = 0; i < tries.size(); ++i)
    EXPECT_EQ(tries[i], 1) << "try " << i << (dir.Exists("child.err") ? ": " + dir.Read("child.err") : "");
  std::string said;
  EXPECT_EQ(Check(said), 0) << said;
  EXPECT_EQ(Rows(), expected);
}

// A repair in a child process that ends itself at its n-th write, flush, creation, deletion or
// rename, for every n the repair reaches.
TEST_F(Replacing, KilledAtAnyChangeTheListOpensWholeOrIsRefusedUntilRepaired) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  int kills = 0, refusals = 0, halfReplaced = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 500) << "the repair must end";
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    for (const char* f : {"list-new.DAT", "list-new.IX", "list.RPL"}) std::remove(dir.File(f).c_str());
    const test::ChildEnd end = test::RunInChild([&] {
      PosixDos childPosix(dir.path());
      FaultDos childDos(childPosix);
      test::KillAtChange(childDos, n);
      std::ostringstream out, err;
      return Repair(childDos, "list", out, err);
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    halfReplaced += dir.Exists("list.RPL");
    refusals += OpensWholeOrIsRefusedUntilRepaired();
    if (end == test::ChildEnd::Exited0) break;
    ++kills;
  }
  EXPECT_GT(kills, 15);
  EXPECT_GE(halfReplaced, 3) << "kills with the marker down: before, between and after the renames";
  EXPECT_GT(refusals, halfReplaced);
}

}  // namespace
}  // namespace vx::list_tool
