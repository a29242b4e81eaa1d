// The page renderer: where pages break, what text the PDF holds, and its paper.
#include "printers/page_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

std::string Lines(int count, const char* text) {
  std::string job;
  for (int i = 0; i < count; ++i) job += std::string(text) + std::to_string(i) + "\r\n";
  return job;
}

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
  const std::string job = "\xC9\xCD\xCD\xBB Caf\x82 \x94" "ber\r\n  indented\r\n\x0C" "second page\r\n\x0C";
  struct Paper {
    const char* setting;
    const char* size;
  };
  for (const Paper& p : {Paper{"a4", "595.276 x 841.89 pts (A4)"}, Paper{"letter", "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(p.setting);
    ::setenv("PAPERSIZE", p.setting, 1);
    const std::string pdf = dir.File(std::string(p.setting) + ".pdf");
    ASSERT_EQ(RenderPdf(job, pdf, HostPaper()), "");
    const std::string info = test::CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find(p.size), std::string::npos) << info;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    const std::string text = test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 Caf\xC3\xA9 \xC3\xB6" "ber"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  indented"), std::string::npos) << "columns kept: " << text;
    EXPECT_NE(text.find("second page"), std::string::npos) << text;
  }
  ::unsetenv("PAPERSIZE");
}

}  // namespace
}  // namespace vx
