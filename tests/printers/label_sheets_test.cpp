// Labels on label sheets: every label's words inside its own cell, row by row from the cell
// the user starts at, on as many sheets as it takes.
#include "printers/label_sheets.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/pdf_words.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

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
    const auto words = test::PdfWords(pdf);
    for (size_t i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Label%02zu", i);
      const auto found = words.find(name);
      ASSERT_NE(found, words.end()) << name;
      const test::PdfWord& w = found->second;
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
  const auto words = test::PdfWords(dir.File("cut.pdf"));
  EXPECT_EQ(words.count("Tail"), 0u) << "cut at the cell's edge";
  ASSERT_EQ(words.count("Short"), 1u);
  EXPECT_LE(words.at("Short").right, 36 + 72);
}

}  // namespace
}  // namespace vx
