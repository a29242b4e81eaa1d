// Letter files: what a path entry names; lines past any letter's length cut for editing.
#include "letter/letter_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/posix_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// LetterDirectory turns a typed entry into the directory letters are listed from, ending in "/",
// or nullopt. An empty entry or a bare file name gives the current directory. A directory, a file
// in it or a mask gives that directory, and "~" takes HOME. "x/.." stays as typed; a doubled slash
// and a 77-character path give nullopt.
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

TEST(LetterForEditing, LinesPastTheLongestAreCutAndCounted) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  const std::string longest(kLongestEditedLine, 'a');
  dir.Write("LONG.LET",
            "Dear Sir,\r\n" + std::string(1'000'000, 'x') + "\r\n" + longest + "\r\n" + longest + "b\nYours\r\n");
  std::string why;
  const auto letter = ReadLetterForEditing(dos, "LONG.LET", why);
  ASSERT_TRUE(letter) << why;
  EXPECT_EQ(letter->lines,
            (std::vector<std::string>{"Dear Sir,", std::string(kLongestEditedLine, 'x'), longest, longest, "Yours"}));
  EXPECT_EQ(letter->linesCut, 2u) << "a line of the longest length is whole";
  // Capacity at most twice the kept length shows the cut part's memory was released.
  EXPECT_LE(letter->lines[1].capacity(), 2 * kLongestEditedLine) << "the cut part's memory is given back";
}

}  // namespace
}  // namespace vx
