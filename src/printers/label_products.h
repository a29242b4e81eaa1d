// Label products: sheets of paper that hold equal rectangular labels in a grid, as the label
// template database installed with the host describes them (one XML file per maker family).
// Only what a printout needs is kept: the sheet's paper, the cell size and where each cell is.
#pragma once

#include <string>
#include <vector>

namespace vx {

// One grid of cells on the sheet; lengths in points (1/72 in) from the sheet's top left.
struct LabelGrid {
  int columns = 0, rows = 0;
  double left = 0, top = 0;     // the first cell's top left corner
  double across = 0, down = 0;  // from one cell to the next
};

struct LabelCell {
  double left = 0, top = 0;  // points from the sheet's top left
};

struct LabelProduct {
  std::string brand, part, description;
  std::string paper;             // "US-Letter" or "A4"
  double width = 0, height = 0;  // of one cell, in points
  std::vector<LabelGrid> grids;

  // "Avery 5160"
  std::string Name() const { return brand + " " + part; }
  // Every cell of a sheet in the order labels fill it: row by row from the top, left to right.
  std::vector<LabelCell> Cells() const;
};

// Where the host keeps the label template database (the VOCATIX_LABEL_TEMPLATES environment
// variable may name another folder).
std::string LabelTemplateFolder();

// The rectangular label products on Letter and A4 sheets of every template file in `folder`,
// a product named as the equivalent of another taking that one's sheet. Files or entries that
// cannot be read are skipped and counted in `skipped`; an unreadable folder gives none.
std::vector<LabelProduct> ReadLabelProducts(const std::string& folder, int& skipped);

// The product of that brand and part, or nullptr.
const LabelProduct* FindLabelProduct(const std::vector<LabelProduct>& products, const std::string& brand,
                                     const std::string& part);

}  // namespace vx
