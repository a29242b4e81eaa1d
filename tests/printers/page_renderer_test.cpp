// The page renderer: where pages break, what text the PDF holds, and its paper.
#include "printers/page_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Each line is the text, then its index, then CR LF, so every line differs: Lines(2, "a") gives a0
// and a1, each ending in CR LF.
std::string Lines(int count, const char* text) {
  std::string job;
  for (int i = 0; i < count; ++i) job += std::string(text) + std::to_string(i) + "\r\n";
  return job;
}

// Each case lists the line count of every page JobPages returns. 130 lines break after 66, giving
// 66 and 64. A form feed after the last line, or a 66th line, opens no empty page. The CR LF right
// after a form feed is a blank first line, so page two holds it and b0. An empty job is still one
// page with no lines.
TEST(PageRenderer, PagesBreakAtFormFeedsAndAfter66Lines) {
  struct Case {
    const char* what;
    std::string job;
    std::vector<size_t> lines;  // on each page
  };
  const Case cases[] = {
      {"130 lines, no form feed", Lines(130, "line "), {66, 64}},
      {"a form feed ends the job", Lines(3, "a") + "\x0C", {3}},
      {"form feed + CR LF: an empty first line", Lines(2, "a") + "\x0C\r\n" + Lines(1, "b") + "\x0C", {2, 2}},
      {"66 lines exactly", Lines(66, "x"), {66}},
      {"nothing", "", {0}},
  };
  for (const Case& c : cases) {
    std::vector<size_t> got;
    for (const auto& page : JobPages(c.job)) got.push_back(page.size());
    EXPECT_EQ(got, c.lines) << c.what;
  }
}

TEST(PageRenderer, ThePdfHoldsTheJobsTextOnTheHostsPaper) {
  test::TempDir dir;
  // Box drawing and accented letters as CP437 bytes.
  const std::string job =
      "\xC9\xCD\xCD\xBB Caf\x82 \x94"
      "ber\r\n  indented\r\n\x0C"
      "second page\r\n\x0C";
  struct Paper {
    const char* setting;
    const char* size;
  };
  // The expected sizes are pdfinfo's wording, in points: 595.276 by 841.89 for A4 and 612 by 792
  // for letter.
  for (const Paper& p : {Paper{"a4", "595.276 x 841.89 pts (A4)"}, Paper{"letter", "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(p.setting);
    ::setenv("PAPERSIZE", p.setting, 1);
    const std::string pdf = dir.File(std::string(p.setting) + ".pdf");
    // An empty string from RenderPdf counts as success; any other text stops this paper's case at
    // once.
    ASSERT_EQ(RenderPdf(job, pdf, HostPaper()), "");
    const std::string info = test::CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find(p.size), std::string::npos) << info;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // atoi skips the blanks after the six characters of "Pages:". Two pages are expected: the
    // first form feed ends page one, and the last one opens no third page.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    const std::string text = test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    // The expected bytes are the UTF-8 form of the job's CP437 line, so CP437 bytes left
    // untranslated in the PDF text would not match.
    EXPECT_NE(text.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 Caf\xC3\xA9 \xC3\xB6"
                        "ber"),
              std::string::npos)
        << text;
    // -layout keeps each line's leading blanks, so the two-blank indent must follow the line break
    // directly.
    EXPECT_NE(text.find("\n  indented"), std::string::npos) << "columns kept: " << text;
    EXPECT_NE(text.find("second page"), std::string::npos) << text;
  }
  ::unsetenv("PAPERSIZE");
}

// Every printer can print a quarter inch from the paper's edges: a full page of 80 columns and
// 66 lines keeps that margin on Letter (where the 11-inch block used to touch the top and the
// bottom) and A4, and stays centred.
TEST(PageRenderer, AFullPageKeepsAQuarterInchFromEveryEdge) {
  test::TempDir dir;
  // Each line is 77 X's plus its index, 78 or 79 characters with no blank, so each line is one
  // word and 66 words fill the page.
  const std::string job = Lines(66, std::string(77, 'X').c_str());
  for (const char* setting : {"letter", "a4"}) {
    SCOPED_TRACE(setting);
    ::setenv("PAPERSIZE", setting, 1);
    const PaperSize paper = HostPaper();
    const std::string pdf = dir.File(std::string(setting) + ".pdf");
    ASSERT_EQ(RenderPdf(job, pdf, paper), "");
    const std::string boxes = test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
    int words = 0;
    for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0,
                            &x1, &y1),
                4);
      left = std::min(left, x0), top = std::min(top, y0), right = std::max(right, x1), bottom = std::max(bottom, y1);
      ++words;
    }
    EXPECT_EQ(words, 66);
    // 18 points is a quarter inch at 72 points to the inch. The bbox y values grow downward from
    // the top, which is why bottom is checked against the paper's height.
    EXPECT_GE(left, 18);
    EXPECT_GE(top, 18);
    EXPECT_LE(right, paper.width - 18);
    EXPECT_LE(bottom, paper.height - 18);
    EXPECT_NEAR(top, paper.height - bottom, 6) << "centred";
  }
  ::unsetenv("PAPERSIZE");
}

}  // namespace
}  // namespace vx
