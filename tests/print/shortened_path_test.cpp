// Paths shown in less room than they need: cut from the left at a folder, the file name kept.
#include "print/shortened_path.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ShortenedPath, KeepsTheLastFoldersThatFit) {
  struct Case {
    const char* path;
    size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/jo/letters/COVER.LET", 26, "/home/jo/letters/COVER.LET"},  // fits: as it is
      {"/home/jo/letters/COVER.LET", 25, ".../jo/letters/COVER.LET"},
      {"/home/jo/letters/COVER.LET", 21, ".../letters/COVER.LET"},
      {"/home/jo/letters/COVER.LET", 20, ".../COVER.LET"},
      {"/home/jo/letters/COVER.LET", 13, ".../COVER.LET"},
      {"/home/jo/letters/COVER.LET", 11, "...OVER.LET"},  // not even the name: its end
      {"letters/ABCDEFGH.LET", 16, ".../ABCDEFGH.LET"},
      {"/a/b", 2, ".."},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenedPath(c.path, c.width);
    EXPECT_EQ(shown, c.shown) << c.path << " in " << c.width;
    EXPECT_LE(shown.size(), c.width) << c.path << " in " << c.width;
  }
}

}  // namespace
}  // namespace vx
