// What vocatix-lists takes from its command line and its CSV files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "support/fault_dos.h"

namespace vx::list_tool {
namespace {

struct Ran {
  int code;
  std::string output;  // standard output and error
};

// A shell command line; `{tool}` stands for the tool's binary.
Ran RunShell(std::string command) {
  for (size_t at; (at = command.find("{tool}")) != std::string::npos;) command.replace(at, 6, VOCATIX_LISTS_BINARY);
  command += " 2>&1";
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

Ran RunTool(const std::string& arguments) { return RunShell("{tool} " + arguments); }

using CommandLine = ListToolTest;

TEST_F(CommandLine, AListGivenAsAPathIsWorkedOnInItsDirectory) {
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

TEST_F(CommandLine, ASeedMustBeANumber) {
  for (const char* seed : {"abc", "-1", "12x", "", "99999999999"}) {
    const Ran ran = RunTool("sample 5 " + dir.File("s.csv") + " --seed '" + seed + "'");
    EXPECT_EQ(ran.code, 2) << seed;
    EXPECT_NE(ran.output.find("the seed must be a number"), std::string::npos) << ran.output;
  }
  EXPECT_EQ(RunTool("sample 5 " + dir.File("s.csv") + " --seed 7").code, 0);
}

// A file that is not what an import can take says why, naming what is wrong in words.
TEST_F(CommandLine, CsvFilesThatAreNotUtf8OrHoldLineBreaksAreRefused) {
  struct Case {
    const char* what;
    std::string csv;
    const char* said;
  };
  const Case cases[] = {
      {"an overlong slash",
       "Company,State\nA\xC0\xAF"
       "B,OH\n",
       "line 2: Company holds bytes that are not UTF-8"},
      {"an encoded surrogate", "Company,State\nA\xED\xA0\x80,OH\n", "line 2: Company holds bytes that are not UTF-8"},
      {"a line break", "Company,State\n\"two\nlines\",OH\n",
       "line 2: Company holds a line break: fields cannot hold line breaks"},
      {"UTF-16 with its mark",
       std::string("\xFF\xFE"
                   "C\0o\0",
                   6),
       "the file is not UTF-8 text (it looks like UTF-16)"},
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

// The CSV file is read once, front to back: a FIFO or a pipe on standard input does as well as
// a file. (The time limits only keep a reader that waits for a second pass from waiting for
// ever.)
TEST_F(CommandLine, ImportReadsItsInputOnce) {
  dir.Write("rows.csv", SampleCsv(25, 6));
  ASSERT_EQ(::mkfifo(dir.File("rows.fifo").c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::string command;
    const char* block;
  };
  const Case cases[] = {
      {"a FIFO",
       "timeout 120 sh -c 'cat " + dir.File("rows.csv") + " > " + dir.File("rows.fifo") +
           "' & timeout 120 {tool} import " + dir.File("fifo") + " " + dir.File("rows.fifo"),
       "fifo"},
      {"standard input from a pipe",
       "cat " + dir.File("rows.csv") + " | timeout 120 {tool} import " + dir.File("piped") + " /dev/stdin", "piped"},
      {"\"-\" for standard input",
       "cat " + dir.File("rows.csv") + " | timeout 120 {tool} import " + dir.File("dash") + " -", "dash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ran ran = RunShell(c.command);
    EXPECT_EQ(ran.code, 0) << ran.output;
    EXPECT_NE(ran.output.find("imported 25 employers"), std::string::npos) << ran.output;
    std::ostringstream out, err;
    EXPECT_EQ(Check(dos, c.block, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("25 records in use"), std::string::npos) << out.str();
  }
}

// An export to "-" is the CSV on standard output (the report elsewhere); to a device, a FIFO or
// a link to one it is written through, the target left what it was; a regular file behind a
// link is replaced whole and the link kept.
TEST_F(CommandLine, ExportToStandardOutputDevicesAndLinks) {
  dir.Write("rows.csv", SampleCsv(5, 3));
  const std::string list = dir.File("jobfile2");
  ASSERT_EQ(RunTool("import " + list + " " + dir.File("rows.csv")).code, 0);
  const std::string file = dir.File("whole.csv");
  ASSERT_EQ(RunTool("export " + list + " " + file).code, 0);
  const std::string whole = dir.Read("whole.csv");

  const Ran piped = RunShell("({tool} export " + list + " - 2>/dev/null)");
  EXPECT_EQ(piped.code, 0);
  EXPECT_EQ(piped.output, whole) << "the CSV alone on standard output";

  ASSERT_EQ(::symlink("/dev/null", dir.File("null-link").c_str()), 0);
  const Ran linked = RunTool("export " + list + " " + dir.File("null-link"));
  EXPECT_EQ(linked.code, 0) << linked.output;
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("null-link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a link to a device is written through, not replaced";

  ASSERT_EQ(::mkfifo(dir.File("out.fifo").c_str(), 0644), 0);
  const Ran fifo = RunShell("timeout 120 cat " + dir.File("out.fifo") + " > " + dir.File("got.csv") +
                            " & timeout 120 {tool} export " + list + " " + dir.File("out.fifo") + "; wait");
  EXPECT_EQ(fifo.code, 0) << fifo.output;
  EXPECT_EQ(dir.Read("got.csv"), whole);
  ASSERT_EQ(::stat(dir.File("out.fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  dir.Write("real.csv", "old");
  ASSERT_EQ(::symlink(dir.File("real.csv").c_str(), dir.File("file-link").c_str()), 0);
  ASSERT_EQ(RunTool("export " + list + " " + dir.File("file-link")).code, 0);
  EXPECT_EQ(dir.Read("real.csv"), whole) << "the file the link names, replaced whole";
  ASSERT_EQ(::lstat(dir.File("file-link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(CommandLine, VersionFromTheBuild) {
  const Ran ran = RunTool("--version");
  EXPECT_EQ(ran.code, 0);
  EXPECT_EQ(ran.output, std::string("vocatix-lists ") + VOCATIX_VERSION + "\n");
}

TEST_F(CommandLine, ADirectoryIsNoCsvFile) {
  std::ostringstream out, err;
  EXPECT_EQ(Import(dos, "list", dir.path(), {}, out, err), 1);
  EXPECT_NE(err.str().find("cannot read " + dir.path() + ": it is a directory, not a CSV file"), std::string::npos)
      << err.str();
  EXPECT_FALSE(dir.Exists("list.DAT")) << "nothing written";
}

// An employer needs a company, a first or a last name: a row with none of them is refused by
// its line, and nothing is imported.
TEST_F(CommandLine, RowsWithoutANameAreRefused) {
  const std::string header = "Company,FirstName,LastName,Address1,State\n";
  struct Case {
    const char* what;
    std::string rows;
    const char* said;  // empty: imported
  };
  const Case cases[] = {
      {"every field empty", "Acme,,,,OH\n,,,,\n", "line 3: the row has no Company, FirstName or LastName"},
      {"an address alone", "Acme,,,,OH\n,,,12 Harbor Road,OH\n",
       "line 3: the row has no Company, FirstName or LastName"},
      {"blanks for names", "   , , ,12 Harbor Road,OH\n", "line 2: the row has no Company, FirstName or LastName"},
      {"a first name alone", ",Dana,,12 Harbor Road,OH\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir.File("list.DAT").c_str());
    std::remove(dir.File("list.IX").c_str());
    dir.Write("rows.csv", header + c.rows);
    std::ostringstream out, err;
    const int code = Import(dos, "list", dir.File("rows.csv"), {}, out, err);
    if (*c.said == 0) {
      EXPECT_EQ(code, 0) << err.str();
      continue;
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_FALSE(dir.Exists("list.DAT")) << "nothing imported";
  }
}

// A journaled import undone after a failed write says why and that nothing went in, and does
// not send the user to repair a list that is whole.
TEST_F(CommandLine, AnUndoneChangeSaysWhy) {
  FaultDos faults(dos);
  dir.Write("rows.csv", SampleCsv(30, 5));
  // The batch's commit writes its records, its journal images, its key pages and headers,
  // then cuts the journal: the disk fills at the last write before the cut.
  int writes = 0;
  {
    test::TempDir counting;
    PosixDos countingPosix(counting.path());
    FaultDos counted(countingPosix);
    counting.Write("rows.csv", SampleCsv(30, 5));
    std::ostringstream out, err;
    ASSERT_EQ(Import(counted, "jobfile2", counting.File("rows.csv"), {}, out, err), 0) << err.str();
    writes = counted.Calls(DosOp::Write);
  }
  faults.FailNth(DosOp::Write, writes - 1, dos_error::kDiskFull);
  std::ostringstream out, err;
  EXPECT_EQ(Import(faults, "jobfile2", dir.File("rows.csv"), {}, out, err), 1);
  EXPECT_NE(err.str().find("failed: error 10075: the disk is full; no employer was added"), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("repair"), std::string::npos) << err.str();
  // Undone whole: the list is sound as it is.
  std::ostringstream o, e;
  EXPECT_EQ(Check(faults, "jobfile2", o, e), 0) << o.str() << e.str();
}

// vocatix-lists mailings: the record newest first, COMPANY narrowing it (any case).
TEST_F(CommandLine, MailingsNewestFirstAndByCompany) {
  dir.Write("mailings.csv",
            "When,What,List,Company,Name,Letter,Output\r\n"
            "2026-11-02T10:00:00,letter,CORVANTA,Acme Tools,Ann Lee,FIRST.LET,PRINTOUT/0001-letters.pdf\r\n"
            "2026-12-13T10:00:00,envelope,CORVANTA,Baker,Bo Roe,,the CUPS queue office\r\n"
            "2026-12-14T08:00:00,letter,CORVANTA,Acme Tools,Ann Lee,COVER.LET,PRINTOUT/0009-letters.pdf\r\n");
  const Ran all = RunShell("cd " + dir.path() + " && {tool} mailings");
  EXPECT_EQ(all.code, 0);
  EXPECT_EQ(all.output,
            "2026-12-14T08:00:00  letter  Acme Tools, Ann Lee  COVER.LET  -> PRINTOUT/0009-letters.pdf\n"
            "2026-12-13T10:00:00  envelope  Baker, Bo Roe  -> the CUPS queue office\n"
            "2026-11-02T10:00:00  letter  Acme Tools, Ann Lee  FIRST.LET  -> PRINTOUT/0001-letters.pdf\n");
  const Ran acme = RunShell("cd " + dir.path() + " && {tool} mailings acme");
  EXPECT_EQ(acme.output.find("Baker"), std::string::npos) << acme.output;
  EXPECT_NE(acme.output.find("FIRST.LET"), std::string::npos) << acme.output;
  const Ran none = RunShell("cd " + dir.path() + " && {tool} mailings Zeta");
  EXPECT_EQ(none.code, 0);
  EXPECT_NE(none.output.find("no mailings to \"Zeta\""), std::string::npos) << none.output;
}

// vocatix-lists mailings NAME finds a person as well as a company, case and accents aside; a
// record saved with CR alone at its line ends lists its lines, and lines that are not mailings
// are counted, not passed over silently.
TEST_F(CommandLine, MailingsByPersonAndWhateverTheLineEnds) {
  dir.Write("mailings.csv",
            "When,What,List,Company,Name,Letter,Output\r"
            "2026-11-02T10:00:00,letter,CORVANTA,Acme Tools,Anna M\xC3\xBCller,FIRST.LET,x\r"
            "2026-12-13T10:00:00,envelope,CORVANTA,M\xC3\xBCller & Co,Bo Roe,,y\r"
            "2026-12-13T11:00:00,letter,CORVANTA,Baker,Cy Doe,COVER.LET,z\r"
            "not a mailing\r");
  struct Case {
    const char* name;
    const char* expected;  // the lines listed, their companies in order
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M\xC3\xBCller & Co|Acme Tools|"}, {"M\xC3\x9CLLER", "M\xC3\xBCller & Co|Acme Tools|"},
      {"muller", "M\xC3\xBCller & Co|Acme Tools|"},        {"anna", "Acme Tools|"},
      {"", "Baker|M\xC3\xBCller & Co|Acme Tools|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunShell("cd " + dir.path() + " && {tool} mailings '" + c.name + "'");
    EXPECT_EQ(ran.code, 0);
    std::string companies;
    std::istringstream lines(ran.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("2026-", 0) != 0) continue;
      const size_t start = line.find("  ", line.find("  ") + 2) + 2;
      companies += line.substr(start, line.find(',', start) - start) + "|";
    }
    EXPECT_EQ(companies, c.expected) << ran.output;
    EXPECT_NE(ran.output.find("1 line of mailings.csv is not a mailing and was passed over"), std::string::npos)
        << ran.output;
  }
}

}  // namespace
}  // namespace vx::list_tool
