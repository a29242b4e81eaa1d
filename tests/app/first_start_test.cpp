// First start in a directory without the shipped list: the installed list is copied in and
// the title screen says so once; a list already there is never replaced.
#include "app/first_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/startup.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// An installed data folder holding a shipped list of two employers.
struct Installed {
  test::TempDir folder;
  Installed() {
    test::TestProgram maker;
    test::WriteList(maker.program, "jobfile1", {{"Acme", "Smith", "OH", "A"}, {"Bolt", "Lee", "TX", "C"}});
    folder.Write("jobfile1.DAT", maker.dir.Read("jobfile1.DAT"));
    folder.Write("jobfile1.IX", maker.dir.Read("jobfile1.IX"));
  }
};

std::string TitleRow19(test::TestProgram& t) {
  t.device.Press(key::kReturn);
  SetUpColours(t.program);
  ShowTitleScreen(t.program);
  return t.device.LastWaitScreen().RowText(19);
}

TEST(FirstStart, TheInstalledListIsCopiedInAndTheTitleScreenSaysSo) {
  Installed installed;
  test::TestProgram t;
  t.program.dataFolder = installed.folder.path();
  const std::string row = TitleRow19(t);
  EXPECT_NE(row.find("The shipped list was copied here from " + installed.folder.path() + "."), std::string::npos)
      << row;
  EXPECT_EQ(t.dir.Read("jobfile1.DAT"), installed.folder.Read("jobfile1.DAT"));
  EXPECT_EQ(t.dir.Read("jobfile1.IX"), installed.folder.Read("jobfile1.IX"));

  // Once: the next start finds its list and says nothing.
  t.device.Press(key::kReturn);
  ShowTitleScreen(t.program);
  EXPECT_EQ(t.device.LastWaitScreen().RowText(19).find("copied"), std::string::npos);
}

TEST(FirstStart, NothingIsCopiedOverAListOrFromNowhere) {
  Installed installed;
  struct Case {
    const char* what;
    bool listHere;
    bool folderSet;
    bool folderHasList;
  };
  const Case cases[] = {{"a list here (lower-case names)", true, true, true},
                        {"no data folder", false, false, false},
                        {"a data folder without a list", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram t;
    test::TempDir empty;
    if (c.listHere) {
      t.dir.Write("jobfile1.dat", "mine");
      t.dir.Write("jobfile1.ix", "mine too");
    }
    if (c.folderSet) t.program.dataFolder = c.folderHasList ? installed.folder.path() : empty.path();
    EXPECT_EQ(ProvideShippedList(t.program), "");
    EXPECT_EQ(t.dir.Exists("jobfile1.DAT") || t.dir.Exists("jobfile1.dat"), c.listHere);
    if (c.listHere) {
      EXPECT_EQ(t.dir.Read("jobfile1.dat"), "mine");
    }
  }
}

TEST(FirstStart, ADirectoryThatCannotBeWrittenIsTold) {
  Installed installed;
  test::TestProgram t;
  t.program.dataFolder = installed.folder.path();
  t.dos.FailFrom(DosOp::Create, 1, dos_error::kAccessDenied);
  EXPECT_EQ(ProvideShippedList(t.program), "The shipped list could not be copied into this directory.");
}

// The sample letter installed beside the shipped list is the one every start writes.
TEST(FirstStart, TheInstalledSampleLetterIsTheOneTheProgramWrites) {
  test::TestProgram t;
  WriteSampleLetter(t.dos);
  std::ifstream in(VOCATIX_SAMPLE_LETTER, std::ios::binary);
  const std::string installed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(t.dir.Read("SAMPLE1.LET"), installed);
}

}  // namespace
}  // namespace vx
