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

// A sheet's labels share one size, the largest at which every one of them fits, so that a
// long company name on one label does not make the sheet a patchwork; the next sheet sizes
// itself. Each label's block stands in the middle of its cell, top to bottom.
TEST(LabelSheets, OneSizeASheetAndEachBlockCentredInItsCell) {
  LabelProduct product{"Acme", "2", "", "US-Letter", 180, 72, {{2, 1, 36, 36, 200, 0}}};  // two cells a sheet
  const std::vector<std::vector<std::string>> labels = {
      {"Alpha", "1 Oak St"},
      {"Bravo Corvanta Widget Manufacturing Co", "2 Oak St"},  // fits only below 11 points
      {"Delta", "3 Oak St"},
      {"Echo", "4 Oak St", "Fairmont, OH 43999"},
  };
  test::TempDir dir;
  const LabelSheetResult result = RenderLabelSheets(labels, {&product, 0, false}, dir.File("sizes.pdf"));
  ASSERT_EQ(result.failure, "");
  EXPECT_EQ(result.sheets, 2u);
  EXPECT_EQ(result.cutLabels, 0u);
  const auto words = test::PdfWords(dir.File("sizes.pdf"));
  for (const char* word : {"Alpha", "Bravo", "Delta", "Echo", "1", "2", "3", "Fairmont,"})
    ASSERT_EQ(words.count(word), 1u) << word;
  auto height = [&](const char* word) { return words.at(word).bottom - words.at(word).top; };
  EXPECT_NEAR(height("Alpha"), height("Bravo"), 0.01) << "one size on the first sheet";
  EXPECT_NEAR(height("Delta"), height("Echo"), 0.01);
  EXPECT_GT(height("Delta"), height("Alpha") + 1) << "the second sheet is not held to the first's size";
  // The middle of each block (its first line's top to its last line's bottom) at the middle of
  // its cell: 36 + 72 / 2 points from the top.
  const std::pair<const char*, const char*> blocks[] = {
      {"Alpha", "1"}, {"Bravo", "2"}, {"Delta", "3"}, {"Echo", "Fairmont,"}};
  for (const auto& [first, last] : blocks)
    EXPECT_NEAR((words.at(first).top + words.at(last).bottom) / 2, 72, 2.5) << first;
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
