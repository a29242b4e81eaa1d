#include "printers/label_sheets.h"

#include <algorithm>

#include "printers/private/pdf_output.h"

namespace vx {
namespace {

constexpr double kInnerMargin = 0.06 * 72;
constexpr double kLargestSize = 11, kSmallestSize = 6;

// The largest font size, up to the largest we use, at which `lines` fit a box of `width` x
// `height`; below the smallest size when even that one does not do.
double FittingSize(const std::vector<std::string>& lines, double width, double height, double advancePerPoint,
                   double lineHeightPerPoint) {
  size_t widest = 1;
  for (const auto& line : lines) widest = std::max(widest, line.size());
  const double byWidth = width / (static_cast<double>(widest) * advancePerPoint);
  const double byHeight = height / (static_cast<double>(std::max<size_t>(lines.size(), 1)) * lineHeightPerPoint);
  return std::min({kLargestSize, byWidth, byHeight});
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
  auto fitting = [&](const std::vector<std::string>& lines) {
    return FittingSize(lines, innerWidth, innerHeight, advancePerPoint, unit.height);
  };

  auto outline = [&] {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_set_line_width(cr, 0.5);
    for (const LabelCell& c : cells) cairo_rectangle(cr, c.left, c.top, job.product->width, job.product->height);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  if (cells.empty() || (labels.empty() && !job.outlineCells)) {
    result.failure = pdf.Finish();
    return result;
  }
  size_t cell = std::min(job.firstCell, cells.size() - 1);
  size_t next = 0;
  do {  // a sheet; a sample sheet with no label on it still shows its cells
    const size_t count = std::min(cells.size() - cell, labels.size() - next);
    const auto first = labels.begin() + static_cast<std::ptrdiff_t>(next);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    // One size for the sheet, so that its labels look alike: the largest at which all fit.
    double size = kLargestSize;
    for (auto label = first; label != last; ++label) size = std::min(size, fitting(*label));
    size = std::max(size, kSmallestSize);
    pdf.UseFontSize(size);
    // What does not fit at the smallest size is cut at the cell's edge: the characters past
    // it, and the lines below it. A size fitted to the widest line gives it its columns exactly,
    // which the division may miss by a rounding error.
    constexpr double kRounding = 1e-6;
    const auto columns = static_cast<size_t>(innerWidth / (advancePerPoint * size) + kRounding);
    const auto rows = static_cast<size_t>(innerHeight / (unit.height * size) + kRounding);
    ++result.sheets;
    if (job.outlineCells) outline();
    for (auto label = first; label != last; ++label, ++cell) {
      if (fitting(*label) < kSmallestSize - kRounding) ++result.cutLabels;
      // The block of lines in the middle of the cell, top to bottom.
      const size_t shown = std::min(label->size(), rows);
      const double blockHeight = static_cast<double>(shown) * unit.height * size;
      const LabelCell& at = cells[cell];
      const double top = at.top + std::max(kInnerMargin, (job.product->height - blockHeight) / 2);
      for (size_t row = 0; row < shown; ++row) {
        const double baseline = top + unit.ascent * size + static_cast<double>(row) * unit.height * size;
        pdf.ShowCp437(std::string_view((*label)[row]).substr(0, columns), at.left + kInnerMargin, baseline);
      }
    }
    cairo_show_page(cr);
    next += count;
    cell = 0;
  } while (next < labels.size());
  result.failure = pdf.Finish();
  return result;
}

}  // namespace vx
