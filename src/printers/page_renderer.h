// Lays a print job's bytes (CP437, CR LF line ends, form feeds) out as PDF pages, as a
// printer would: 80 columns and 66 lines a page, a new page at each form feed and after the
// 66th line, in DejaVu Sans Mono (found through fontconfig), every byte drawn as its CP437
// glyph. The text block is a pin-feed printer's 8 x 11 inches (10 characters and 6 lines to
// the inch), made smaller where the host's paper needs it so that it keeps a quarter inch
// from every edge, where any printer can print, and centred (libpaper: PAPERSIZE,
// /etc/papersize; Letter when nothing says otherwise).
#pragma once

#include <string>
#include <vector>

namespace vx {

struct PaperSize {
  double width = 612, height = 792;  // points
  std::string name = "letter";
};

PaperSize HostPaper();
// The paper libpaper knows by that name ("a4", "Letter"); the host's for "" or a name it does not know.
PaperSize PaperNamed(const std::string& name);

constexpr double kPrintableMargin = 18;  // points: a quarter inch

// Writes the job as a PDF file; "" when done, else the reason.
std::string RenderPdf(const std::string& job, const std::string& path, const PaperSize& paper);

// The pages of a job as lines of CP437 text (for the renderer and its tests).
std::vector<std::vector<std::string>> JobPages(const std::string& job);

}  // namespace vx
