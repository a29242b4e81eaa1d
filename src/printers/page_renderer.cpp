#include "printers/page_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <paper.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/cp437.h"

namespace vx {
namespace {

constexpr int kLinesPerPage = 66;
constexpr double kColumnWidth = 72.0 / 10;  // 10 characters to the inch
constexpr double kLineHeight = 72.0 / 6;    // 6 lines to the inch
constexpr double kBlockWidth = 8 * 72.0, kBlockHeight = 11 * 72.0;

// The PDF's bytes go to the file through here: cairo's own file output lets a failed write
// (a full disk) pass unnoticed, and the job would end "printed" as an empty file.
struct PdfFile {
  int fd = -1;
  int error = 0;  // the first write's errno
};

cairo_status_t WritePdfBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto& file = *static_cast<PdfFile*>(closure);
  while (length > 0 && file.error == 0) {
    const ssize_t n = ::write(file.fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      file.error = n < 0 ? errno : ENOSPC;
    else {
      data += n;
      length -= static_cast<unsigned int>(n);
    }
  }
  return file.error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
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
  PdfFile file;
  file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file.fd < 0) return std::strerror(errno);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WritePdfBytes, &file, paper.width, paper.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    ::close(file.fd);
    return why;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The font size whose advance is exactly a tenth of an inch.
  cairo_set_font_size(cr, 10);
  cairo_text_extents_t m;
  cairo_text_extents(cr, "M", &m);
  cairo_set_font_size(cr, 10 * kColumnWidth / (m.x_advance > 0 ? m.x_advance : kColumnWidth));
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double left = (paper.width - kBlockWidth) / 2, top = (paper.height - kBlockHeight) / 2;
  std::string utf8;
  for (const auto& page : JobPages(job)) {
    for (size_t row = 0; row < page.size(); ++row) {
      const std::string& line = page[row];
      const double baseline = top + static_cast<double>(row) * kLineHeight + font.ascent;
      // One run a line: the font's advance is exactly one column, so columns stay columns.
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      utf8.clear();
      for (size_t col = first; col < line.size(); ++col) AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(line[col])));
      cairo_move_to(cr, left + static_cast<double>(first) * kColumnWidth, baseline);
      cairo_show_text(cr, utf8.c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (::close(file.fd) != 0 && file.error == 0) file.error = errno;
  if (file.error != 0) return std::strerror(file.error);
  return status == CAIRO_STATUS_SUCCESS ? "" : cairo_status_to_string(status);
}

}  // namespace vx
