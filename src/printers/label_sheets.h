// Labels laid out on the sheets of a label product, as a PDF: each label's lines drawn inside
// its cell with a small inner margin, the block centred from top to bottom. A sheet's labels
// share one size, the largest up to 11 points at which every one of them fits (never below 6
// points: there a label that still does not fit is cut at the cell's edge).
#pragma once

#include <string>
#include <vector>

#include "printers/label_products.h"

namespace vx {

// The size of a sheet of that paper ("US-Letter" or "A4"), in points.
void SheetSize(const std::string& paper, double& width, double& height);

struct LabelSheetJob {
  const LabelProduct* product = nullptr;
  size_t firstCell = 0;       // on the first sheet, for a sheet partly used before (0-based)
  bool outlineCells = false;  // the alignment sample: every cell of the sheet outlined in grey
};

struct LabelSheetResult {
  std::string failure;  // "" when the PDF was written
  size_t sheets = 0;
  size_t cutLabels = 0;  // labels with a line or lines that did not fit even at 6 points
};

// `labels`: each label's lines of CP437 text, in the order they fill the sheets.
LabelSheetResult RenderLabelSheets(const std::vector<std::vector<std::string>>& labels, const LabelSheetJob& job,
                                   const std::string& path);

}  // namespace vx
