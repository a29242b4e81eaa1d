/*
 * These tests cover PosixDos, which runs DOS-style file calls (open, create, read, seek, truncate,
 * delete, attributes, directory search) inside one host directory. Calls return either a result
 * carrying `.value` and a DOS-style `.error`, or a bare int code that is 0 on success. Most tests
 * build a fresh TempDir, root a PosixDos at it and check both the files on disk and the codes
 * returned. MatchesMask is tested alone. FaultDos wraps a PosixDos, passes its calls through and
 * fails chosen calls of one operation, counted from when the failure is armed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/posix_dos.h"
#include "support/fault_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// A pipe or a device where the program expects one of its files is refused at once as
// "access denied" (a FIFO would otherwise hang the open or the first read).
TEST(PosixDos, OnlyRegularFilesAreOpened) {
  test::TempDir dir;
  // A FIFO named as a data file; without the refusal an open or first read on it could block the
  // test forever.
  ASSERT_EQ(::mkfifo(dir.File("jobrefer.dat").c_str(), 0644), 0);
  // The name is a symlink whose target is a character device, so the refusal covers a special file
  // reached through a link.
  ASSERT_EQ(::symlink("/dev/null", dir.File("jobaddr.dat").c_str()), 0);
  dir.Write("plain.dat", "x");
  PosixDos dos(dir.path());
  for (const char* name : {"jobrefer.dat", "jobaddr.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dos.Open(name, OpenMode::ReadWrite).error, dos_error::kAccessDenied);
    EXPECT_EQ(dos.Open(name, OpenMode::ReadOnly).error, dos_error::kAccessDenied);
    // Create is refused for these names as well, not only Open.
    EXPECT_EQ(dos.Create(name).error, dos_error::kAccessDenied);
  }
  auto plain = dos.Open("plain.dat", OpenMode::ReadWrite);
  ASSERT_TRUE(plain.ok());
  char byte = 0;
  // Read reports the count of bytes read in `.value`, here the one byte of "x".
  EXPECT_EQ(dos.Read(plain.value, &byte, 1).value, 1u) << "a regular file reads as before";
  dos.Close(plain.value);
}

TEST(PosixDos, NamesAreLookedUpCaseInsensitively) {
  test::TempDir dir;
  dir.Write("JOBFILE1.DAT", "data");
  PosixDos dos(dir.path());
  // The lower-case name finds the upper-case file even on a case-sensitive host file system.
  auto file = dos.Open("jobfile1.dat", OpenMode::ReadOnly);
  ASSERT_TRUE(file.ok()) << file.error;
  char buffer[8] = {};
  EXPECT_EQ(dos.Read(file.value, buffer, sizeof buffer).value, 4u);
  EXPECT_EQ(std::string(buffer), "data");
  dos.Close(file.value);

  auto created = dos.Create("Jobfile1.Dat");  // replaces the existing file, keeps its name
  ASSERT_TRUE(created.ok());
  dos.Close(created.value);
  // Create emptied the existing file under its stored spelling, and no second file appeared under
  // the typed spelling.
  EXPECT_EQ(dir.Read("JOBFILE1.DAT"), "");
  EXPECT_FALSE(dir.Exists("Jobfile1.Dat"));
  // Delete returns a bare int code, 0 on success, and also matches the name in any case.
  EXPECT_EQ(dos.Delete("JOBFILE1.dat"), 0);
  EXPECT_FALSE(dir.Exists("JOBFILE1.DAT"));
}

TEST(PosixDos, ErrorsComeAsDosCodes) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  // A missing file and a missing directory both give kFileNotFound on Open, but Create in a
  // missing directory gives kPathNotFound.
  EXPECT_EQ(dos.Open("missing.dat", OpenMode::ReadOnly).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.Open("nodir/file.dat", OpenMode::ReadOnly).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.Create("nodir/file.dat").error, dos_error::kPathNotFound);
  ::mkdir(dir.File("sub").c_str(), 0755);
  // A directory is never opened or deleted as a file; both give kAccessDenied.
  EXPECT_EQ(dos.Open("sub", OpenMode::ReadWrite).error, dos_error::kAccessDenied);
  EXPECT_EQ(dos.Delete("sub"), dos_error::kAccessDenied);
  EXPECT_EQ(dos.Close(9999), dos_error::kInvalidHandle);
  EXPECT_EQ(DosErrorFromErrno(ENOTDIR), dos_error::kPathNotFound);
  EXPECT_EQ(DosErrorFromErrno(EMFILE), dos_error::kTooManyOpenFiles);
  // GetAttributes still works on the directory that Open refused.
  auto attrs = dos.GetAttributes("sub");
  ASSERT_TRUE(attrs.ok());
  EXPECT_TRUE(attrs.value.directory);
}

TEST(PosixDos, SeekTruncateAndFindFiles) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  auto file = dos.Create("letter.LET");
  ASSERT_TRUE(file.ok());
  dos.Write(file.value, "0123456789", 10);
  EXPECT_EQ(dos.Seek(file.value, 4, SeekOrigin::Start).value, 4);
  // Truncate cuts at the current position: ten bytes written, seek to 4, and the end is then at 4.
  EXPECT_EQ(dos.Truncate(file.value), 0);
  EXPECT_EQ(dos.Seek(file.value, 0, SeekOrigin::End).value, 4);
  EXPECT_EQ(dos.Commit(file.value), 0);
  dos.Close(file.value);
  dir.Write("other.let", "x");
  dir.Write("notes.txt", "x");
  ::mkdir(dir.File("dir.let").c_str(), 0755);

  // The upper-case mask also matches "other.let". "notes.txt" fails the mask, and the directory
  // "dir.let" is left out.
  auto found = dos.FindFiles(".", "*.LET");
  ASSERT_TRUE(found.ok());
  std::vector<std::string> names;
  for (const DirEntry& e : found.value) names.push_back(e.name);
  // Sorted, because the directory listing order is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"letter.LET", "other.let"})) << "ordinary files only";
  EXPECT_EQ(dos.FindFiles("nowhere", "*.LET").error, dos_error::kPathNotFound);
}

TEST(DosMask, WildcardsMatchCaseInsensitively) {
  // "?" matches exactly one character. "*.LET" must match to the end of the name, so ".lett"
  // fails.
  EXPECT_TRUE(MatchesMask("SAMPLE1.LET", "*.let"));
  EXPECT_TRUE(MatchesMask("a.let", "?.LET"));
  EXPECT_FALSE(MatchesMask("ab.let", "?.LET"));
  EXPECT_FALSE(MatchesMask("sample.lett", "*.LET"));
  EXPECT_TRUE(MatchesMask("anything", "*"));
}

TEST(FaultDos, FailsChosenCallsCountedFromNow) {
  test::TempDir dir;
  PosixDos posix(dir.path());
  FaultDos dos(posix);
  auto first = dos.Create("a");
  ASSERT_TRUE(first.ok());
  // Counting starts here: only the second Write after this call fails, and the calls around it
  // pass.
  dos.FailNth(DosOp::Write, 2, dos_error::kWriteFault);
  EXPECT_TRUE(dos.Write(first.value, "x", 1).ok());
  EXPECT_EQ(dos.Write(first.value, "x", 1).error, dos_error::kWriteFault);
  EXPECT_TRUE(dos.Write(first.value, "x", 1).ok());
  // FailFrom fails the third call and every later one, so five tries yield two handles.
  dos.FailFrom(DosOp::NullDevice, 3, dos_error::kTooManyOpenFiles);
  std::vector<DosHandle> nul;
  for (int i = 0; i < 5; ++i)
    if (auto h = dos.OpenNullDevice(); h.ok()) nul.push_back(h.value);
  EXPECT_EQ(nul.size(), 2u);
  for (DosHandle h : nul) dos.Close(h);
  dos.Close(first.value);
  // The failed write left nothing behind; only the two successful writes reached the file.
  EXPECT_EQ(dir.Read("a"), "xx");
}

}  // namespace
}  // namespace vx
