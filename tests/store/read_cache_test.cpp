#include "store/read_cache.h"

#include <gtest/gtest.h>

#include <random>

#include "host/posix_dos.h"
#include "store/errors.h"
#include "support/fault_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Random reads and writes (many past the end, growing the file, some failing, some of
// nothing, which cut the file there) through the cache agree with a model of the file and
// with the file itself: with a window that must move often as the file grows, with the usual
// room, and with no window at all (the host refuses to map the file).
TEST(ReadCache, StaysTheSameAsTheFile) {
  struct Case {
    const char* what;
    int64_t room;
    bool mapRefused;
  };
  for (const Case& c :
       {Case{"a small window, remapped often", 4096, false}, Case{"the usual room", ReadCache::kRoom, false},
        Case{"no window: the file is read", ReadCache::kRoom, true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    PosixDos posix(dir.path());
    FaultDos dos(posix);
    if (c.mapRefused) dos.FailFrom(DosOp::Map, 1, dos_error::kInvalidFunction);
    FilePrimitives files(dos);
    DosFile file{-1, "data.DAT"};
    ASSERT_EQ(files.FileCreate(file), 0);
    ReadCache cache(c.room);
    std::string model;
    std::mt19937 rng(17);
    const int64_t span = 3 << 20;
    for (int op = 0; op < 4000; ++op) {
      const int64_t at =
          static_cast<int64_t>(rng() % static_cast<uint64_t>(std::min<int64_t>(span, model.size() + 5000)));
      const size_t count = 1 + rng() % 7000;
      if (rng() % 40 == 0) {
        ASSERT_EQ(cache.Write(files, file, at, nullptr, 0), 0);
        model.resize(static_cast<size_t>(at), '\0');
      } else if (rng() % 2) {
        std::string bytes(count, static_cast<char>('a' + op % 26));
        const bool fail = rng() % 50 == 0;
        if (fail) dos.FailNth(DosOp::Write, 1, dos_error::kWriteFault);  // the next write
        const uint16_t e = cache.Write(files, file, at, bytes.data(), count);
        ASSERT_EQ(e != 0, fail);
        if (fail) continue;  // the failed write wrote nothing; the cache must not pretend it did
        if (model.size() < at + count) model.resize(at + count, '\0');
        model.replace(static_cast<size_t>(at), count, bytes);
      } else {
        std::string got(count, '?');
        const uint16_t e = cache.Read(files, file, at, got.data(), count);
        if (static_cast<size_t>(at) + count > model.size()) {
          ASSERT_EQ(e, engine_error::kReadPastEnd) << at << "+" << count << " of " << model.size();
        } else {
          ASSERT_EQ(e, 0);
          ASSERT_EQ(got, model.substr(static_cast<size_t>(at), count)) << "op " << op;
        }
      }
    }
    EXPECT_EQ(files.FileClose(file), 0);
    EXPECT_EQ(dir.Read("data.DAT"), model);
  }
}

// Bytes a Peek pointed at stay readable while later reads move the window (until a write),
// and a file made longer through another handle is seen.
TEST(ReadCache, APeekOutlivesTheWindowMovingAndGrowthElsewhereIsSeen) {
  test::TempDir dir;
  dir.Write("data.DAT", std::string(100, 'a'));
  PosixDos dos(dir.path());
  FilePrimitives files(dos);
  DosFile file{-1, "data.DAT"}, other{-1, "data.DAT"};
  ASSERT_EQ(files.FileOpen(file, false), 0);
  ASSERT_EQ(files.FileOpen(other, false), 0);
  ReadCache cache(4096);
  uint16_t error = 0;
  const uint8_t* first = cache.Peek(files, file, 0, 100, error);
  ASSERT_NE(first, nullptr);
  const std::string more(1 << 20, 'b');
  ASSERT_EQ(files.WriteAt(other, 100, more.data(), more.size()), 0);  // not through this cache
  const uint8_t* last = cache.Peek(files, file, 100 + (1 << 20) - 10, 10, error);
  ASSERT_NE(last, nullptr) << "error " << error;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last), 10), std::string(10, 'b'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), 100), std::string(100, 'a')) << "the old window stays";
  EXPECT_EQ(cache.Peek(files, file, 100 + (1 << 20) - 10, 11, error), nullptr);
  EXPECT_EQ(error, engine_error::kReadPastEnd);
  EXPECT_EQ(files.FileClose(other), 0);
  EXPECT_EQ(files.FileClose(file), 0);
}

}  // namespace
}  // namespace vx
