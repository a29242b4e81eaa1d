// What every Dos answers alike, held against the host's (PosixDos) and the in-memory one the
// fuzz harnesses run on (MemoryDos): a harness that finds a fault over memory finds the
// program's fault, not the stand-in's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/posix_dos.h"
#include "support/memory_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// A place with two programs on its files, and a way to make a directory there.
struct OnTheHost {
  // Both PosixDos objects are rooted in the same temporary directory, so that other sees every
  // file dos makes, as a second program would.
  test::TempDir dir;
  PosixDos dos{dir.path()};
  PosixDos other{dir.path()};
  // A failed ASSERT here ends only this helper, not the test that called it.
  void MakeDirectory(const std::string& name) { ASSERT_EQ(::mkdir(dir.File(name).c_str(), 0755), 0); }
};

struct InMemory {
  // The shared MemoryDisk is what lets other see the files and locks of dos.
  std::shared_ptr<MemoryDisk> disk = std::make_shared<MemoryDisk>();
  MemoryDos dos{disk};
  MemoryDos other{disk};
  // In memory there is no host directory to make, so the directory is made through the Dos itself.
  void MakeDirectory(const std::string& name) { dos.MakeDirectory(name); }
};

// Each TYPED_TEST below runs once for every Place in Places, each time on a new fixture with a new
// Place.
template <class Place>
struct DosConformance : ::testing::Test {
  Place place;
  // place is declared before dos, so it is built first and this reference binds to a live object.
  Dos& dos = place.dos;

  // Creates name, writes bytes and returns the handle still open at the end of what was written. A
  // failure is only recorded, so the test goes on with whatever handle came back.
  DosHandle Made(const std::string& name, const std::string& bytes) {
    const auto made = dos.Create(name);
    EXPECT_TRUE(made.ok()) << name << ": " << made.error;
    EXPECT_EQ(dos.Write(made.value, bytes.data(), bytes.size()).value, bytes.size());
    return made.value;
  }
  // Put closes the file at once; a test that needs the file still open uses Made.
  void Put(const std::string& name, const std::string& bytes) { EXPECT_EQ(dos.Close(Made(name, bytes)), 0); }
  // The file's bytes from where the handle stands to its end.
  std::string Rest(Dos& through, DosHandle handle) {
    // A single Read of at most 64 KiB, with a short count taken as the end: the files read this
    // way are far smaller than that.
    std::string text(64 * 1024, '\0');
    const auto got = through.Read(handle, text.data(), text.size());
    EXPECT_TRUE(got.ok()) << got.error;
    text.resize(got.value);
    return text;
  }
  std::string Whole(const std::string& name) {
    const auto opened = dos.Open(name, OpenMode::ReadOnly);
    // A failed open comes back as text holding its code, so an expectation can compare it like any
    // content.
    if (!opened.ok()) return "(error " + std::to_string(opened.error) + ")";
    std::string text = Rest(dos, opened.value);
    dos.Close(opened.value);
    return text;
  }
  std::vector<std::string> Names(const std::string& directory, const std::string& mask) {
    // Each entry becomes name:size, so sizes are checked too, and the list is sorted so the result
    // does not depend on the order FindFiles gives.
    const auto found = dos.FindFiles(directory, mask);
    EXPECT_TRUE(found.ok()) << found.error;
    std::vector<std::string> names;
    for (const DirEntry& entry : found.value) names.push_back(entry.name + ":" + std::to_string(entry.size));
    std::sort(names.begin(), names.end());
    return names;
  }
};

using Places = ::testing::Types<OnTheHost, InMemory>;
TYPED_TEST_SUITE(DosConformance, Places);

// The content is traced step by step: "0123456789", then "01ab456789" after the write at 2; an x
// is written at 13 after a seek past the end (14 bytes); the cut at 4 leaves "01ab"; the cut at 6
// adds two zero bytes.
TYPED_TEST(DosConformance, FilesAreWrittenReadSoughtAndCut) {
  Dos& dos = this->dos;
  const DosHandle file = this->Made("letter.LET", "0123456789");
  EXPECT_EQ(dos.Seek(file, 0, SeekOrigin::Current).value, 10);
  EXPECT_EQ(dos.WriteAt(file, 2, "ab", 2).value, 2u);
  EXPECT_EQ(dos.Seek(file, 0, SeekOrigin::Current).value, 10) << "a write at a place leaves the position";
  EXPECT_EQ(dos.Seek(file, -4, SeekOrigin::End).value, 6);
  EXPECT_EQ(this->Rest(dos, file), "6789");
  EXPECT_EQ(this->Rest(dos, file), "") << "at the end, nothing more";
  EXPECT_EQ(dos.Seek(file, 3, SeekOrigin::Current).value, 13);
  EXPECT_EQ(dos.Write(file, "x", 1).value, 1u);
  EXPECT_EQ(dos.Seek(file, 4, SeekOrigin::Start).value, 4);
  // Truncate cuts at the current position, not at a length passed in.
  EXPECT_EQ(dos.Truncate(file), 0);
  EXPECT_EQ(dos.Seek(file, 0, SeekOrigin::End).value, 4);
  EXPECT_EQ(dos.Seek(file, 6, SeekOrigin::Start).value, 6);
  EXPECT_EQ(dos.Truncate(file), 0) << "a cut past the end lengthens the file";
  EXPECT_EQ(dos.Commit(file), 0);
  EXPECT_EQ(dos.Close(file), 0);
  EXPECT_EQ(this->Whole("letter.LET"), std::string("01ab\0\0", 6));
  this->Put("gap.dat", "");
  const auto gap = dos.Open("gap.dat", OpenMode::ReadWrite);
  ASSERT_TRUE(gap.ok());
  // A write at 3 into an empty file leaves three bytes before it that were never written.
  EXPECT_EQ(dos.WriteAt(gap.value, 3, "end", 3).value, 3u);
  dos.Close(gap.value);
  EXPECT_EQ(this->Whole("gap.dat"), std::string("\0\0\0end", 6)) << "a gap reads as zeros";
}

TYPED_TEST(DosConformance, NamesAreFoundWithoutRegardToCase) {
  Dos& dos = this->dos;
  this->place.MakeDirectory("Letters");
  this->Put("JOBFILE1.DAT", "data");
  EXPECT_EQ(this->Whole("jobfile1.dat"), "data");
  EXPECT_EQ(this->Whole(dos.CurrentDirectory() + "/JobFile1.Dat"), "data") << "an absolute name";
  this->Put("Jobfile1.Dat", "new");  // replaces the file, which keeps its name
  EXPECT_EQ(this->Names(".", "*"), (std::vector<std::string>{"JOBFILE1.DAT:3"}));
  this->Put("Letters/first.let", "Dear");
  EXPECT_EQ(this->Whole("Letters/FIRST.LET"), "Dear");
  EXPECT_EQ(this->Whole("LETTERS/first.let"), "(error 2)") << "only the last part is looked up without case";
  EXPECT_EQ(this->Names("Letters", "*.LET"), (std::vector<std::string>{"first.let:4"}));
  // The old spelling is found without case; the new one is kept exactly as given.
  EXPECT_EQ(dos.Rename("jobfile1.dat", "JobFile2.dat"), 0);
  EXPECT_EQ(this->Names(".", "*"), (std::vector<std::string>{"JobFile2.dat:3"}));
  EXPECT_EQ(dos.Delete("JOBFILE2.DAT"), 0);
  EXPECT_EQ(this->Names(".", "*"), (std::vector<std::string>{}));
  // CurrentDirectory is absolute and has no trailing slash, so a name is joined to it with "/", as
  // the absolute name above is.
  const std::string home = dos.CurrentDirectory();
  EXPECT_EQ(home.front(), '/');
  EXPECT_NE(home.back(), '/');
}

TYPED_TEST(DosConformance, ErrorsComeAsDosCodes) {
  Dos& dos = this->dos;
  this->place.MakeDirectory("sub");
  this->Put("plain.dat", "x");
  this->Put("two.dat", "2");
  const auto readOnly = dos.Open("plain.dat", OpenMode::ReadOnly);
  ASSERT_TRUE(readOnly.ok());
  // The array's initializers are evaluated in order, so the calls run in the order listed, and all
  // of them run before any is checked.
  struct Case {
    const char* what;
    uint16_t error, expected;
  };
  const Case cases[] = {
      {"open a missing file", dos.Open("missing.dat", OpenMode::ReadOnly).error, dos_error::kFileNotFound},
      {"open in a missing directory", dos.Open("nodir/file.dat", OpenMode::ReadOnly).error, dos_error::kFileNotFound},
      {"create in a missing directory", dos.Create("nodir/file.dat").error, dos_error::kPathNotFound},
      {"create a new file in a missing directory", dos.CreateNew("nodir/file.dat").error, dos_error::kPathNotFound},
      {"open a directory", dos.Open("sub", OpenMode::ReadWrite).error, dos_error::kAccessDenied},
      {"create over a directory", dos.Create("SUB").error, dos_error::kAccessDenied},
      {"create a new file over one", dos.CreateNew("PLAIN.DAT").error, dos_error::kFileExists},
      {"delete a directory", dos.Delete("sub"), dos_error::kAccessDenied},
      {"delete a missing file", dos.Delete("missing.dat"), dos_error::kFileNotFound},
      {"close a handle never given", dos.Close(9999), dos_error::kInvalidHandle},
      {"write through a handle for reading", dos.Write(readOnly.value, "y", 1).error, dos_error::kAccessDenied},
      {"cut through a handle for reading", dos.Truncate(readOnly.value), dos_error::kAccessDenied},
      {"seek before the start", dos.Seek(readOnly.value, -1, SeekOrigin::Start).error, dos_error::kInvalidAccess},
      {"rename a missing file", dos.Rename("missing.dat", "other.dat"), dos_error::kFileNotFound},
      {"rename onto a file", dos.Rename("two.dat", "PLAIN.DAT"), dos_error::kAccessDenied},
      {"attributes of a missing file", dos.GetAttributes("missing.dat").error, dos_error::kFileNotFound},
      {"files of a missing directory", dos.FindFiles("nowhere", "*").error, dos_error::kPathNotFound},
      {"a window of nothing", dos.MapFile(readOnly.value, 0).error, dos_error::kInvalidFunction},
  };
  // Each failure names its case, since the codes alone would not say which call gave them.
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
  EXPECT_TRUE(dos.GetAttributes("sub").value.directory);
  EXPECT_FALSE(dos.GetAttributes("plain.dat").value.directory);
  EXPECT_EQ(dos.Close(readOnly.value), 0);
  // The refused write and cut left the one byte as it was.
  EXPECT_EQ(this->Whole("plain.dat"), "x") << "nothing refused changed the file";
}

// A second handle on an opening shares its position; a file deleted or replaced stays with the
// handles open on it, and no longer answers to its name.
TYPED_TEST(DosConformance, HandlesKeepTheirFile) {
  Dos& dos = this->dos;
  const DosHandle first = this->Made("list.DAT", "abcdef");
  // Duplicate gives a second handle on the same opening, not a second opening of the file.
  const auto copy = dos.Duplicate(first);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(dos.Seek(first, 1, SeekOrigin::Start).value, 1);
  char byte = 0;
  EXPECT_EQ(dos.Read(copy.value, &byte, 1).value, 1u);
  EXPECT_EQ(byte, 'b') << "one position for both";
  EXPECT_EQ(dos.Close(first), 0);
  EXPECT_EQ(this->Rest(dos, copy.value), "cdef") << "the copy outlives the first handle";
  EXPECT_TRUE(dos.IsFileAt(copy.value, "LIST.dat").value);

  this->Put("list-new.DAT", "rebuilt");
  // Replace moves list-new.DAT over list.DAT; the copy still reads the bytes it had open.
  EXPECT_EQ(dos.Replace("list-new.DAT", "list.DAT"), 0);
  EXPECT_FALSE(dos.IsFileAt(copy.value, "list.DAT").value);
  EXPECT_EQ(dos.Seek(copy.value, 0, SeekOrigin::Start).value, 0);
  EXPECT_EQ(this->Rest(dos, copy.value), "abcdef") << "the replaced file, still open";
  EXPECT_EQ(this->Whole("list.DAT"), "rebuilt");
  EXPECT_EQ(this->Whole("list-new.DAT"), "(error 2)");
  EXPECT_EQ(dos.Delete("list.DAT"), 0);
  EXPECT_FALSE(dos.IsFileAt(copy.value, "list.DAT").value);
  // A name that no longer exists answers false without an error.
  EXPECT_FALSE(dos.IsFileAt(copy.value, "list.DAT").error);
  EXPECT_EQ(dos.Close(copy.value), 0);

  this->Put("a.dat", "a");
  this->Put("b.dat", "b");
  // Rename refuses an existing target; Replace below is the way to overwrite one.
  EXPECT_EQ(dos.Rename("a.dat", "b.dat"), dos_error::kAccessDenied) << "a rename never replaces";
  EXPECT_EQ(dos.Replace("a.dat", "B.DAT"), 0);
  EXPECT_EQ(this->Names(".", "*.dat"), (std::vector<std::string>{"b.dat:1"}));
  EXPECT_EQ(this->Whole("b.dat"), "a");
}

// Locks keep other programs out, never this one's other handles; a lock ends with the handle
// that took it.
TYPED_TEST(DosConformance, LocksKeepOtherProgramsOut) {
  Dos& dos = this->dos;
  Dos& other = this->place.other;
  this->Put("list.DAT", "x");
  const auto reading = dos.Open("list.DAT", OpenMode::ReadOnly);
  const auto theirs = other.Open("list.DAT", OpenMode::ReadWrite);
  ASSERT_TRUE(reading.ok() && theirs.ok());
  // true asks for a writer's lock and false for a reader's, as the messages below read.
  EXPECT_EQ(dos.Lock(reading.value, false), 0);
  EXPECT_EQ(other.Lock(theirs.value, true), dos_error::kLockViolation) << "no writer while another program reads";
  EXPECT_EQ(other.Lock(theirs.value, false), 0) << "readers together";
  const auto writing = dos.Open("list.DAT", OpenMode::ReadWrite);
  ASSERT_TRUE(writing.ok());
  EXPECT_EQ(dos.Lock(writing.value, true), dos_error::kLockViolation) << "not while another program reads";
  EXPECT_EQ(other.Close(theirs.value), 0);
  // Only the other program's reader blocked the writer; this program's own reading handle does not
  // count.
  EXPECT_EQ(dos.Lock(writing.value, true), 0) << "this program's reading handle is no obstacle";
  const auto again = other.Open("list.DAT", OpenMode::ReadOnly);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(other.Lock(again.value, false), dos_error::kLockViolation);
  EXPECT_EQ(dos.Close(writing.value), 0);
  // Closing the writing handle ends only its lock; the reader's lock taken earlier still holds.
  EXPECT_EQ(other.Lock(again.value, false), dos_error::kLockViolation) << "the reading handle still holds it";
  EXPECT_EQ(dos.Close(reading.value), 0);
  EXPECT_EQ(other.Lock(again.value, false), 0) << "the last handle that took it closed";
  EXPECT_EQ(other.Close(again.value), 0);
}

// A window shows what is written after it is made, keeps its pointer while the file grows
// within it, and keeps the bytes of a file deleted under it.
TYPED_TEST(DosConformance, AWindowShowsEveryWriteAndOutlivesItsHandle) {
  Dos& dos = this->dos;
  const DosHandle file = this->Made("list.IX", std::string(100, 'a'));
  // A 4 MiB window over a 100-byte file: the window may reach past the file's end.
  constexpr size_t kWindow = size_t{4} << 20;
  auto view = dos.MapFile(file, kWindow);
  ASSERT_TRUE(view.ok()) << view.error;
  const uint8_t* bytes = view.value->data();
  EXPECT_EQ(view.value->size(), kWindow);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 100), std::string(100, 'a'));
  const std::string more(1 << 20, 'b');
  // The write at 50 grows the file to 50 bytes plus 1 MiB, still inside the window.
  EXPECT_EQ(dos.WriteAt(file, 50, more.data(), more.size()).value, more.size());
  // The pointer taken before the write stays valid; the window is not moved as the file grows.
  EXPECT_EQ(view.value->data(), bytes);
  EXPECT_EQ(bytes[49], 'a');
  EXPECT_EQ(bytes[50], 'b');
  EXPECT_EQ(bytes[50 + more.size() - 1], 'b') << "the file grew within the window";
  // A second, smaller window shows the same bytes: byte 100 lies inside the written range.
  auto second = dos.MapFile(file, 200);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value->data()[100], 'b');
  EXPECT_EQ(dos.Close(file), 0);
  EXPECT_EQ(dos.Delete("list.IX"), 0);
  // The view object is still alive here, so its bytes are read after the handle is closed and the
  // name is deleted.
  EXPECT_EQ(bytes[60], 'b') << "the window outlives its handle and the name";
}

TYPED_TEST(DosConformance, DirectoriesListTheirFilesOnly) {
  Dos& dos = this->dos;
  this->Put("letter.LET", "abc");
  this->Put("other.let", "x");
  this->Put("notes.txt", "x");
  this->place.MakeDirectory("dir.let");
  EXPECT_EQ(this->Names(".", "*.LET"), (std::vector<std::string>{"letter.LET:3", "other.let:1"}));
  // An empty directory name means the current one; five question marks match only five-letter
  // names, so letter.LET is left out, and dir.let is left out as a directory.
  EXPECT_EQ(this->Names("", "?????.LET"), (std::vector<std::string>{"other.let:1"}));
  const auto found = dos.FindFiles(".", "notes.txt");
  ASSERT_TRUE(found.ok() && found.value.size() == 1);
  EXPECT_GT(found.value[0].year, 2000) << "the day it was written";
  EXPECT_EQ(dos.CommitDirectory("letter.LET"), 0);
  EXPECT_TRUE(dos.FreeSpace().ok());
  // Both kinds of Dos report the same version.
  EXPECT_EQ(dos.Version().major, 3);
  EXPECT_EQ(dos.Version().minor, 30);
}

TYPED_TEST(DosConformance, TheNullDeviceAndTheHandleTable) {
  Dos& dos = this->dos;
  // Counted relative to the number before, since the Dos may already hold handles of its own.
  const int before = dos.HandlesInUse();
  const auto nul = dos.OpenNullDevice();
  ASSERT_TRUE(nul.ok());
  EXPECT_EQ(dos.HandlesInUse(), before + 1);
  EXPECT_EQ(dos.Write(nul.value, "gone", 4).value, 4u);
  char byte = 0;
  // The null device takes every write and reads back nothing.
  EXPECT_EQ(dos.Read(nul.value, &byte, 1).value, 0u);
  EXPECT_EQ(dos.Close(nul.value), 0);
  EXPECT_EQ(dos.HandlesInUse(), before);
}

}  // namespace
}  // namespace vx
