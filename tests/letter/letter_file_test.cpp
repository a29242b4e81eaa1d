// Letter files: what a path entry names.
#include "letter/letter_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/posix_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(LetterPaths, WhatAnEntryNames) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  dir.Write("a.let", "");
  ::setenv("HOME", "/home/jo", 1);
  const std::string here = dos.CurrentDirectory() + "/";
  struct Case {
    std::string typed;
    std::optional<std::string> directory;
  };
  const Case cases[] = {
      {"", here},
      {"~/letters/", "/home/jo/letters/"},
      {dir.path(), dir.path() + "/"},
      {dir.path() + "/a.let", dir.path() + "/"},
      {dir.path() + "/*.LET", dir.path() + "/"},
      {"a.let", here},
      {"x/..", "x/../"},
      {"/tmp//x", std::nullopt},
      {"/" + std::string(76, 'p'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LetterDirectory(c.typed, dos), c.directory) << c.typed;
}

}  // namespace
}  // namespace vx
