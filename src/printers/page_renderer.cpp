#include "printers/page_renderer.h"

#include <paper.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "printers/private/pdf_output.h"

namespace vx {
namespace {

constexpr int kLinesPerPage = 66;
constexpr double kColumnWidth = 72.0 / 10;  // 10 characters to the inch
constexpr double kLineHeight = 72.0 / 6;    // 6 lines to the inch
constexpr double kBlockWidth = 8 * 72.0, kBlockHeight = 11 * 72.0;

// How much a block `height` points high (the 11 inches and what the last line's letters
// reach below them) is scaled to keep the margin on that paper (at most 1).
double TextBlockScale(const PaperSize& paper, double height) {
  const double across = (paper.width - 2 * kPrintableMargin) / kBlockWidth;
  const double down = (paper.height - 2 * kPrintableMargin) / height;
  return std::max(0.1, std::min({1.0, across, down}));
}

}  // namespace

PaperSize HostPaper() {
  PaperSize size;
  paperinit();
  const char* name = std::getenv("PAPERSIZE");
  char* system = name && *name ? nullptr : systempapername();
  const char* chosen = name && *name ? name : system ? system : "letter";
  if (const struct paper* info = paperinfo(chosen)) {
    size.width = paperpswidth(info);
    size.height = paperpsheight(info);
    size.name = papername(info);
  }
  std::free(system);
  paperdone();
  return size;
}

PaperSize PaperNamed(const std::string& name) {
  if (name.empty()) return HostPaper();
  paperinit();
  const struct paper* info = paperinfo(name.c_str());
  PaperSize size;
  if (info) {
    size.width = paperpswidth(info);
    size.height = paperpsheight(info);
    size.name = papername(info);
  }
  paperdone();
  return info ? size : HostPaper();
}

std::vector<std::vector<std::string>> JobPages(const std::string& job) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  bool lineOpen = false;  // bytes since the last line end
  auto endLine = [&] {
    if (pages.back().size() == kLinesPerPage) pages.emplace_back();
    pages.back().push_back(line);
    line.clear();
    lineOpen = false;
  };
  for (size_t i = 0; i < job.size(); ++i) {
    const char c = job[i];
    if (c == '\r') continue;
    if (c == '\n') {
      endLine();
    } else if (c == '\x0C') {
      if (lineOpen) endLine();
      pages.emplace_back();
    } else {
      line.push_back(c);
      lineOpen = true;
    }
  }
  if (lineOpen) endLine();
  // A job ends with its form feed: no empty page after it.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

std::string RenderPdf(const std::string& job, const std::string& path, const PaperSize& paper) {
  PdfOutput pdf(path, paper.width, paper.height);
  if (!pdf.StartFailure().empty()) return pdf.StartFailure();
  // Columns and lines shrink together, and the font with them: its advance is exactly one
  // column.
  pdf.UseFontWithAdvance(kColumnWidth);
  cairo_font_extents_t font;
  cairo_font_extents(pdf.cr(), &font);
  const double height = kBlockHeight + std::max(0.0, font.ascent + font.descent - kLineHeight);
  const double scale = TextBlockScale(paper, height);
  const double columnWidth = kColumnWidth * scale, lineHeight = kLineHeight * scale;
  pdf.UseFontWithAdvance(columnWidth);
  cairo_font_extents(pdf.cr(), &font);
  const double left = (paper.width - kBlockWidth * scale) / 2, top = (paper.height - height * scale) / 2;
  for (const auto& page : JobPages(job)) {
    for (size_t row = 0; row < page.size(); ++row) {
      const std::string& line = page[row];
      // One run a line: the font's advance is exactly one column, so columns stay columns.
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      pdf.ShowCp437(std::string_view(line).substr(first), left + static_cast<double>(first) * columnWidth,
                    top + static_cast<double>(row) * lineHeight + font.ascent);
    }
    cairo_show_page(pdf.cr());
  }
  return pdf.Finish();
}

}  // namespace vx
