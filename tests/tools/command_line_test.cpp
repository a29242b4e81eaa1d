// What vocatix-lists takes from its command line and its CSV files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "list_tool/commands.h"
#include "platform/fault_dos.h"
#include "platform/posix_dos.h"
#include "support/temp_dir.h"

namespace vx::lists {
namespace {

struct Ran {
  int code;
  std::string output;  // standard output and error
};

Ran RunTool(const std::string& arguments) {
  const std::string command = std::string(VOCATIX_LISTS_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  Ran ran{-1, ""};
  if (!pipe) return ran;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, got);
  const int status = ::pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(CommandLine, AListGivenAsAPathIsWorkedOnInItsDirectory) {
  test::TempDir dir;
  const std::string deep = dir.File(std::string(70, 'd'));
  ASSERT_EQ(std::system(("mkdir -p " + deep).c_str()), 0);
  dir.Write("rows.csv", SampleCsv(20, 2));
  const Ran imported = RunTool("import " + deep + "/jobfile2 " + dir.File("rows.csv"));
  EXPECT_EQ(imported.code, 0) << imported.output;
  EXPECT_EQ(imported.output.find("importing ["), std::string::npos) << "no progress bar off a terminal";
  EXPECT_TRUE(dir.Exists(std::string(70, 'd') + "/jobfile2.DAT"));
  EXPECT_FALSE(dir.Exists("jobfile2.DAT"));
  const Ran checked = RunTool("check " + deep + "/jobfile2");
  EXPECT_EQ(checked.code, 0) << checked.output;

  const Ran tooLong = RunTool("check " + dir.File(std::string(57, 'n')));
  EXPECT_EQ(tooLong.code, 2);
  EXPECT_NE(tooLong.output.find("is longer than 56 characters"), std::string::npos) << tooLong.output;
}

TEST(CommandLine, ASeedMustBeANumber) {
  test::TempDir dir;
  for (const char* seed : {"abc", "-1", "12x", "", "99999999999"}) {
    const Ran ran = RunTool("sample 5 " + dir.File("s.csv") + " --seed '" + seed + "'");
    EXPECT_EQ(ran.code, 2) << seed;
    EXPECT_NE(ran.output.find("the seed must be a number"), std::string::npos) << ran.output;
  }
  EXPECT_EQ(RunTool("sample 5 " + dir.File("s.csv") + " --seed 7").code, 0);
}

// A file that is not what an import can take says why, naming what is wrong in words.
TEST(CommandLine, CsvFilesThatAreNotUtf8OrHoldLineBreaksAreRefused) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  struct Case {
    const char* what;
    std::string csv;
    const char* said;
  };
  const Case cases[] = {
      {"an overlong slash", "Company,State\nA\xC0\xAF" "B,OH\n", "line 2: Company holds bytes that are not UTF-8"},
      {"an encoded surrogate", "Company,State\nA\xED\xA0\x80,OH\n", "line 2: Company holds bytes that are not UTF-8"},
      {"a line break", "Company,State\n\"two\nlines\",OH\n", "line 2: Company holds a line break: fields cannot hold line breaks"},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "C\0o\0", 6), "the file is not UTF-8 text (it looks like UTF-16)"},
      {"UTF-16 without", std::string("C\0o\0m\0", 6), "line 1: a NUL byte: the file is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("in.csv", c.csv);
    std::ostringstream out, err;
    EXPECT_EQ(Import(dos, "list", dir.File("in.csv"), {}, out, err), 1);
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_FALSE(dir.Exists("list.DAT")) << "nothing written";
  }
}

// A journaled change undone after a failed write says why as well as that it was undone, and
// does not send the user to repair a list that is whole.
TEST(CommandLine, AnUndoneChangeSaysWhy) {
  test::TempDir dir;
  PosixDos posix(dir.path());
  FaultDos dos(posix);
  dir.Write("rows.csv", SampleCsv(30, 5));
  dos.FailNth(DosOp::Write, 60, dos_error::kDiskFull);
  std::ostringstream out, err;
  EXPECT_EQ(Import(dos, "jobfile2", dir.File("rows.csv"), {}, out, err), 1);
  EXPECT_NE(err.str().find("failed and was undone (the disk is full)"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("repair"), std::string::npos) << err.str();
  // Undone whole: at most the employer's record stands without its key (the order the
  // program adds in), which repair keys.
  std::ostringstream o, e;
  EXPECT_EQ(Repair(dos, "jobfile2", o, e), 0) << e.str();
  EXPECT_EQ(Check(dos, "jobfile2", o, e), 0) << e.str();
}

}  // namespace
}  // namespace vx::lists
