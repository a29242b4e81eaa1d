// Label products read from the label template database: the host's own, and small files that
// show the units, the equivalents and what is left out.
#include "printers/label_products.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(LabelProducts, TheHostsDatabaseHoldsTheCommonAddressLabels) {
  int skipped = 0;
  const auto products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  // This reads the installed template database, so it fails on a host that lacks it.
  ASSERT_GT(products.size(), 500u) << "is glabels-data installed?";
  EXPECT_LT(skipped, 10) << "a rare broken entry is skipped (Zweckform 3490 has no x0)";
  // Products on any other paper are left out of the list.
  for (const auto& p : products) ASSERT_TRUE(p.paper == "US-Letter" || p.paper == "A4") << p.Name();

  const LabelProduct* letter = FindLabelProduct(products, "Avery", "5160");
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->paper, "US-Letter");
  // Sizes are in points, so 2.625 inches is 189 and 1 inch is 72.
  EXPECT_DOUBLE_EQ(letter->width, 2.625 * 72);
  EXPECT_DOUBLE_EQ(letter->height, 72);
  const auto cells = letter->Cells();
  ASSERT_EQ(cells.size(), 30u);
  // Cells run across a row before going down, so cell 1 is one pitch to the right of cell 0. Cell
  // 3 starts the second row, one 72-point pitch below a 36-point top margin.
  EXPECT_DOUBLE_EQ(cells[1].left - cells[0].left, 2.78125 * 72) << "row by row";
  EXPECT_DOUBLE_EQ(cells[3].top, 0.5 * 72 + 72);
  EXPECT_DOUBLE_EQ(cells[3].left, 0.15625 * 72);

  const LabelProduct* a4 = FindLabelProduct(products, "Avery", "L7160");  // an equivalent of 7160
  ASSERT_TRUE(a4);
  EXPECT_EQ(a4->paper, "A4");
  // The A4 sheet has 21 cells, and its label width is held in points like the US products.
  EXPECT_EQ(a4->Cells().size(), 21u);
  EXPECT_DOUBLE_EQ(a4->width, 181.4);
}

TEST(LabelProducts, UnitsEquivalentsAndWhatIsLeftOut) {
  test::TempDir dir;
  // Part 1 measures in inches. Part 2 mixes millimetres, bare numbers (points), pt and cm. Part 3
  // is round, part 4 is on another paper, part 5 has a negative width, part 6 has a word for a
  // count, and part 7 has two layouts.
  dir.Write("a-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="1" size="US-Letter" _description="Inches">
    <Label-rectangle id="0" width="2in" height="1in"><Layout nx="2" ny="3" x0="0.5in" y0="1in" dx="3in" dy="1.5in"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="2" size="A4" description="Millimetres and points">
    <Label-rectangle id="0" width="25.4mm" height="36"><Layout nx="1" ny="2" x0="10" y0="20pt" dy="1cm"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="3" size="A4"><Label-round id="0" radius="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-round></Template>
  <Template brand="Acme" part="4" size="Other" width="3in" height="5in"><Label-rectangle id="0" width="1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="Acme" part="5" size="A4"><Label-rectangle id="0" width="-1in" height="1in"><Layout nx="1" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="Acme" part="6" size="A4"><Label-rectangle id="0" width="1in" height="1in"><Layout nx="x" ny="1" x0="0" y0="0"/></Label-rectangle></Template>
  <Template brand="Acme" part="7" size="A4"><Label-rectangle id="0" width="1in" height="1in">
    <Layout nx="1" ny="2" x0="0" y0="0" dy="100"/><Layout nx="1" ny="2" x0="200" y0="0" dy="100"/></Label-rectangle></Template>
</Glabels-templates>)");
  // Only Acme 1X becomes a product, because it names a part of its own brand that is listed. Other
  // 1 is another brand, and Acme 9X names no listed part.
  dir.Write("b-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="1X" equiv="1"/>
  <Template brand="Other" part="1" equiv="1"/>
  <Template brand="Acme" part="9X" equiv="9"/>
</Glabels-templates>)");
  dir.Write("c-templates.xml", "<Glabels-templates><Template brand=");  // cut short
  // This file adds nothing to the skipped count, which stays at 3.
  dir.Write("notes.xml", "not a template file at all");

  int skipped = 0;
  const auto products = ReadLabelProducts(dir.path(), skipped);
  EXPECT_EQ(skipped, 3) << "part 5, part 6 and the file cut short";
  std::vector<std::string> names;
  for (const auto& p : products) names.push_back(p.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Acme 1", "Acme 2", "Acme 7", "Acme 1X"}))
      << "no circles, no sheet of another size, equivalents only of a product of their brand";

  // 2 inches is 144 points. Cell 5 is the last of 2 × 3: one 3-inch step (216) right of 36, and
  // two 1.5-inch steps (216) below 72.
  const LabelProduct& inches = products[0];
  EXPECT_DOUBLE_EQ(inches.width, 144);
  ASSERT_EQ(inches.Cells().size(), 6u);
  EXPECT_DOUBLE_EQ(inches.Cells()[5].left, 36 + 216);
  EXPECT_DOUBLE_EQ(inches.Cells()[5].top, 72 + 216);
  const LabelProduct& metric = products[1];
  EXPECT_EQ(metric.description, "Millimetres and points");
  // 25.4 mm is exactly 72 points. The second cell lies 1 cm, which is 72 / 2.54 points, below the
  // 20-point top.
  EXPECT_DOUBLE_EQ(metric.width, 72);
  EXPECT_DOUBLE_EQ(metric.height, 36);
  EXPECT_DOUBLE_EQ(metric.Cells()[1].top, 20 + 72 / 2.54);
  // The two 1 × 2 grids merge row by row into (0,0), (200,0), (0,100), (200,100).
  const auto interleaved = products[2].Cells();
  ASSERT_EQ(interleaved.size(), 4u);
  EXPECT_DOUBLE_EQ(interleaved[1].left, 200) << "two grids fill the sheet row by row";
  EXPECT_DOUBLE_EQ(interleaved[2].top, 100);
  // The equivalent takes the paper and label size of Acme 1.
  EXPECT_EQ(products[3].paper, "US-Letter");
  EXPECT_DOUBLE_EQ(products[3].width, 144);

  // A folder that does not exist yields no products.
  EXPECT_TRUE(ReadLabelProducts(dir.File("missing"), skipped).empty());
}

// Only a sheet of at most 1000 cells is kept. 20 × 30 + 20 × 20 is exactly 1000, while 20 × 30 +
// 20 × 21 is 1020 and is skipped.
TEST(LabelProducts, ASheetOfMoreLabelsThanAnyIsDamaged) {
  test::TempDir dir;
  dir.Write("a-templates.xml", R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="huge" size="A4"><Label-rectangle id="0" width="1" height="1">
    <Layout nx="9999" ny="9999" x0="0" y0="0" dx="1" dy="1"/></Label-rectangle></Template>
  <Template brand="Acme" part="split" size="A4"><Label-rectangle id="0" width="1" height="1">
    <Layout nx="20" ny="30" x0="0" y0="0" dx="1" dy="1"/><Layout nx="20" ny="21" x0="0" y0="40" dx="1" dy="1"/></Label-rectangle></Template>
  <Template brand="Acme" part="full" size="A4"><Label-rectangle id="0" width="1" height="1">
    <Layout nx="20" ny="30" x0="0" y0="0" dx="1" dy="1"/><Layout nx="20" ny="20" x0="0" y0="40" dx="1" dy="1"/></Label-rectangle></Template>
</Glabels-templates>)");
  int skipped = 0;
  const auto products = ReadLabelProducts(dir.path(), skipped);
  EXPECT_EQ(skipped, 2) << "9999 x 9999 cells, and 1020 cells in two grids";
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].part, "full");
  EXPECT_EQ(products[0].Cells().size(), 1000u);
}

}  // namespace
}  // namespace vx
