#include "printers/label_sheets.h"

#include <algorithm>

#include "printers/pdf_output.h"

namespace vx {
namespace {

constexpr double kInnerMargin = 0.06 * 72;
constexpr double kLargestSize = 11, kSmallestSize = 6;

// The largest font size at which `lines` fit a box of `width` x `height`; `fits` false when
// even the smallest size does not.
double FittingSize(const std::vector<std::string>& lines, double width, double height, double advancePerPoint,
                   double lineHeightPerPoint, bool& fits) {
  size_t widest = 1;
  for (const auto& line : lines) widest = std::max(widest, line.size());
  const double byWidth = width / (static_cast<double>(widest) * advancePerPoint);
  const double byHeight = height / (static_cast<double>(std::max<size_t>(lines.size(), 1)) * lineHeightPerPoint);
  const double size = std::min({kLargestSize, byWidth, byHeight});
  fits = size >= kSmallestSize;
  return std::max(size, kSmallestSize);
}

}  // namespace

void SheetSize(const std::string& paper, double& width, double& height) {
  if (paper == "A4") {
    width = 595.276, height = 841.89;
  } else {
    width = 612, height = 792;
  }
}

LabelSheetResult RenderLabelSheets(const std::vector<std::vector<std::string>>& labels, const LabelSheetJob& job,
                                   const std::string& path) {
  LabelSheetResult result;
  double sheetWidth = 0, sheetHeight = 0;
  SheetSize(job.product->paper, sheetWidth, sheetHeight);
  PdfOutput pdf(path, sheetWidth, sheetHeight);
  if (!pdf.StartFailure().empty()) {
    result.failure = pdf.StartFailure();
    return result;
  }
  cairo_t* cr = pdf.cr();
  const std::vector<LabelCell> cells = job.product->Cells();
  const double advancePerPoint = pdf.AdvancePerPoint();
  pdf.UseFontSize(1);
  cairo_font_extents_t unit;
  cairo_font_extents(cr, &unit);
  const double innerWidth = job.product->width - 2 * kInnerMargin;
  const double innerHeight = job.product->height - 2 * kInnerMargin;

  auto outline = [&] {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_set_line_width(cr, 0.5);
    for (const LabelCell& c : cells) cairo_rectangle(cr, c.left, c.top, job.product->width, job.product->height);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  size_t cell = std::min(job.firstCell, cells.empty() ? 0 : cells.size() - 1);
  bool pageOpen = false;
  for (const auto& label : labels) {
    if (cell >= cells.size()) {
      cairo_show_page(cr);
      pageOpen = false;
      cell = 0;
    }
    if (!pageOpen) {
      ++result.sheets;
      pageOpen = true;
      if (job.outlineCells) outline();
    }
    bool fits = true;
    const double size = FittingSize(label, innerWidth, innerHeight, advancePerPoint, unit.height, fits);
    if (!fits) ++result.cutLabels;
    pdf.UseFontSize(size);
    // What does not fit at the smallest size is cut at the cell's edge: the characters past
    // it, and the lines below it. A size fitted to the widest line gives it its columns exactly,
    // which the division may miss by a rounding error.
    constexpr double kRounding = 1e-6;
    const auto columns = static_cast<size_t>(innerWidth / (advancePerPoint * size) + kRounding);
    const auto rows = static_cast<size_t>(innerHeight / (unit.height * size) + kRounding);
    const LabelCell& at = cells[cell];
    for (size_t row = 0; row < label.size() && row < rows; ++row) {
      const double baseline =
          at.top + kInnerMargin + unit.ascent * size + static_cast<double>(row) * unit.height * size;
      pdf.ShowCp437(std::string_view(label[row]).substr(0, columns), at.left + kInnerMargin, baseline);
    }
    ++cell;
  }
  if (!pageOpen && job.outlineCells) {  // a sample sheet with no label on it still shows its cells
    ++result.sheets;
    outline();
    pageOpen = true;
  }
  if (pageOpen) cairo_show_page(cr);
  result.failure = pdf.Finish();
  return result;
}

}  // namespace vx
