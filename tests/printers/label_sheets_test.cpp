// Labels on label sheets: every label's words inside its own cell, row by row from the cell
// the user starts at, on as many sheets as it takes.
#include "printers/label_sheets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "support/command_output.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

struct Word {
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Every word of the PDF with its page (from 0) and box, as poppler reads them.
std::map<std::string, Word> WordsOf(const std::string& pdf) {
  const std::string boxes = test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  std::map<std::string, Word> words;
  int page = -1;
  for (size_t at = 0; (at = boxes.find('<', at)) != std::string::npos; ++at) {
    if (boxes.compare(at, 6, "<page ") == 0) ++page;
    if (boxes.compare(at, 6, "<word ") != 0) continue;
    Word w{page};
    char text[128] = {};
    if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%127[^<]", &w.left,
                    &w.top, &w.right, &w.bottom, text) == 5)
      words[text] = w;
  }
  return words;
}

TEST(LabelSheets, EveryLabelLiesInItsCellFromTheStartLabelOn) {
  int skipped = 0;
  const auto products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  for (const char* part : {"5160", "L7160"}) {
    SCOPED_TRACE(part);
    const LabelProduct* product = FindLabelProduct(products, "Avery", part);
    ASSERT_TRUE(product);
    const auto cells = product->Cells();
    // Enough labels for the rest of the first sheet and part of a second.
    const size_t first = 6, count = cells.size() - first + 5;
    std::vector<std::vector<std::string>> labels;
    for (size_t i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Label%02zu", i);
      labels.push_back({std::string("Ms. Jane ") + name, "Corvanta Widget Manufacturing", "1450 Lakeview Parkway",
                        "Fairmont, OH 43999"});
    }
    test::TempDir dir;
    const std::string pdf = dir.File("labels.pdf");
    const LabelSheetResult result = RenderLabelSheets(labels, {product, first, false}, pdf);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.sheets, 2u);
    EXPECT_EQ(result.cutLabels, 0u);
    const auto words = WordsOf(pdf);
    for (size_t i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Label%02zu", i);
      const auto found = words.find(name);
      ASSERT_NE(found, words.end()) << name;
      const Word& w = found->second;
      const size_t slot = first + i;
      EXPECT_EQ(w.page, static_cast<int>(slot / cells.size())) << name;
      const LabelCell& cell = cells[slot % cells.size()];
      EXPECT_GE(w.left, cell.left) << name;
      EXPECT_GE(w.top, cell.top) << name;
      EXPECT_LE(w.right, cell.left + product->width) << name;
      EXPECT_LE(w.bottom, cell.top + product->height) << name;
    }
  }
}

TEST(LabelSheets, ALineTooWideEvenAtSixPointsIsCutAndCounted) {
  LabelProduct small{"Acme", "1", "", "US-Letter", 72, 36, {{1, 1, 36, 36, 0, 0}}};
  test::TempDir dir;
  const LabelSheetResult result =
      RenderLabelSheets({{"Short"}, {std::string(60, 'W') + " Tail"}}, {&small, 0, false}, dir.File("cut.pdf"));
  ASSERT_EQ(result.failure, "");
  EXPECT_EQ(result.cutLabels, 1u);
  EXPECT_EQ(result.sheets, 2u) << "one cell a sheet";
  const auto words = WordsOf(dir.File("cut.pdf"));
  EXPECT_EQ(words.count("Tail"), 0u) << "cut at the cell's edge";
  ASSERT_EQ(words.count("Short"), 1u);
  EXPECT_LE(words.at("Short").right, 36 + 72);
}

}  // namespace
}  // namespace vx
