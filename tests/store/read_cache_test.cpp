#include "store/read_cache.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/fault_dos.h"
#include "platform/posix_dos.h"
#include "store/errors.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Random reads and writes (many past the end, growing the file, some failing, some of
// nothing, which cut the file there) through the cache agree with a model of the file and
// with the file itself.
TEST(ReadCache, StaysTheSameAsTheFile) {
  test::TempDir dir;
  PosixDos posix(dir.path());
  FaultDos dos(posix);
  FilePrimitives files(dos);
  DosFile file{-1, "data.DAT"};
  ASSERT_EQ(files.FileCreate(file), 0);
  ReadCache cache;
  std::string model;
  std::mt19937 rng(17);
  const int64_t span = 3 * ReadCache::kSegment;
  for (int op = 0; op < 4000; ++op) {
    const int64_t at = static_cast<int64_t>(rng() % static_cast<uint64_t>(std::min<int64_t>(span, model.size() + 500)));
    const size_t count = 1 + rng() % 700;
    if (rng() % 40 == 0) {
      ASSERT_EQ(cache.Write(files, file, at, nullptr, 0), 0);
      model.resize(static_cast<size_t>(at), '\0');
    } else if (rng() % 2) {
      std::string bytes(count, static_cast<char>('a' + op % 26));
      const bool fail = rng() % 50 == 0;
      if (fail) dos.FailNth(DosOp::Write, 1, dos_error::kWriteFault);
      const uint16_t e = cache.Write(files, file, at, bytes.data(), count);
      ASSERT_EQ(e != 0, fail);
      if (fail) {
        dos.Heal();  // the failed write wrote nothing; the cache must not pretend it did
        continue;
      }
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

}  // namespace
}  // namespace vx
