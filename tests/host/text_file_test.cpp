// Text files as the program reads them: letters, jobaddr.dat.
#include "host/text_file.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// A byte-order mark some editors put first is skipped: not a "?" in the first line, nor a
// 71st column in a line of 70.
TEST(TextFiles, AByteOrderMarkIsNoPartOfTheText) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a letter", mark + "Dear Sir\r\nYours\r\n", {"Dear Sir", "Yours"}},
      {"a line of 70", mark + std::string(70, 'x') + "\r\n", {std::string(70, 'x')}},
      {"the mark alone", mark, {}},
      {"CP437 bytes after it", mark + "Caf\x82\r\n", {"Caf\x82"}},
      {"a mark inside a line stays text", "a" + mark + "b\r\n", {"a?b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.what;
}

// UTF-8 text takes the program's one conversion: a character CP437 lacks becomes its plain
// form, or "?" when it has none; nothing is dropped.
TEST(TextFiles, Utf8CharactersCp437LacksTakeTheirPlainForm) {
  EXPECT_EQ(SplitTextLines("Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC"
                           "5\r\n\xC5\x81\xC3\xB3"
                           "d\xC5\xBA \xD0\x96\r\n"),
            (std::vector<std::string>{"Caf\x82 - EUR5",
                                      "L\xA2"
                                      "dz ?"}));
  EXPECT_EQ(SplitTextLines("Jose\xCC\x81\r\n"), std::vector<std::string>{"Jose"})
      << "a combining accent leaves its letter plain";
}

}  // namespace
}  // namespace vx
