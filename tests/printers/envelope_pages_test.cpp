// Envelopes as pages of their own size, both address blocks wholly on the page.
#include "printers/envelope_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Every listed size is checked, with two envelopes rendered into one PDF that must have two pages.
TEST(EnvelopePages, EachEnvelopeIsAPageOfItsSizeWithBothAddressesOnIt) {
  const EnvelopeText envelope{{"John A. Doe", "1234 Main Street", "Anytown, OH 43999"},
                              {"Ms. Jane Roe, Personnel Manager", "Corvanta Widget Manufacturing",
                               "1450 Lakeview Parkway, Suite 210", "Fairmont, OH 43999"}};
  for (const EnvelopeSize& size : EnvelopeSizes()) {
    SCOPED_TRACE(size.name);
    test::TempDir dir;
    const std::string pdf = dir.File("envelopes.pdf");
    // An empty string from RenderEnvelopes means the file was written.
    ASSERT_EQ(RenderEnvelopes({envelope, envelope}, size, pdf), "");
    const std::string info = test::CommandOutput("pdfinfo '" + pdf + "'");
    double width = 0, height = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height), 2);
    // pdfinfo gives the page size in points, and it must match the size's width and height within
    // half a point.
    EXPECT_NEAR(width, size.width, 0.5);
    EXPECT_NEAR(height, size.height, 0.5);
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The count is read from just past the six characters of "Pages:", and atoi skips the blanks
    // before the number.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    const std::string boxes = test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
    int words = 0;
    bool returnTopLeft = false, addressRightOfCentre = false;
    // Each word box from pdftotext must lie wholly on the page. The return address counts 9 words
    // and the recipient 16, so two envelopes give 50.
    for (size_t w = boxes.find("<word "); w != std::string::npos; w = boxes.find("<word ", w + 1)) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      char text[64] = {};
      ASSERT_EQ(std::sscanf(boxes.c_str() + w, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%63[^<]", &x0,
                            &y0, &x1, &y1, text),
                5);
      ++words;
      EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= size.width && y1 <= size.height) << text << " off the envelope";
      // At 72 points an inch, the return address must start within half an inch of the left edge
      // and 0.6 inch of the top.
      if (std::string(text) == "John") returnTopLeft = x0 < 0.5 * 72 && y0 < 0.6 * 72;
      // The recipient's block must start no more than 37 points left of centre, and in the lower
      // half.
      if (std::string(text) == "Corvanta") addressRightOfCentre = x0 > size.width / 2 - 37 && y0 > size.height / 2;
    }
    EXPECT_EQ(words, 2 * 25);
    EXPECT_TRUE(returnTopLeft);
    EXPECT_TRUE(addressRightOfCentre);
  }
}

}  // namespace
}  // namespace vx
