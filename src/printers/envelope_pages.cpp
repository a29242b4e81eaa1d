/*
 * Lays out each envelope as one page of the chosen size, drawing the return address block near the
 * top left corner and the address block below the middle, each line as CP437 text at one fixed
 * font size. The size table is built once and shared, and DefaultEnvelope picks its first entry
 * for the paper name "letter" and its second for any other. RenderEnvelopes returns the reason
 * when the file cannot be started or finished.
 */
#include "printers/envelope_pages.h"

#include <strings.h>

#include "printers/private/pdf_output.h"

namespace vx {
namespace {

constexpr double kInch = 72, kMillimetre = 72 / 25.4;
constexpr double kFontSize = 11;
constexpr double kReturnInset = 0.4 * kInch;  // from the top and left edges
constexpr double kAddressLeftOfCentre = 0.5 * kInch;
// On a #10 envelope, 297 points high, 0.55 puts the address block's top at about 163 points.
constexpr double kAddressDown = 0.55;  // of the envelope's height

}  // namespace

const std::vector<EnvelopeSize>& EnvelopeSizes() {
  static const std::vector<EnvelopeSize> sizes = {
      {"#10 (4 1/8 x 9 1/2 in)", "Env10", 9.5 * kInch, 4.125 * kInch},
      {"DL (110 x 220 mm)", "EnvDL", 220 * kMillimetre, 110 * kMillimetre},
      {"C5 (162 x 229 mm)", "EnvC5", 229 * kMillimetre, 162 * kMillimetre},
      {"C6 (114 x 162 mm)", "EnvC6", 162 * kMillimetre, 114 * kMillimetre},
      {"Monarch (3 7/8 x 7 1/2 in)", "EnvMonarch", 7.5 * kInch, 3.875 * kInch},
  };
  return sizes;
}

const EnvelopeSize& DefaultEnvelope(const std::string& paperName) {
  // The comparison ignores case, so "Letter" also gives #10; indexes 0 and 1 rely on #10 and DL
  // being first in the table.
  return EnvelopeSizes()[::strcasecmp(paperName.c_str(), "letter") == 0 ? 0 : 1];
}

std::string RenderEnvelopes(const std::vector<EnvelopeText>& envelopes, const EnvelopeSize& size,
                            const std::string& path) {
  PdfOutput pdf(path, size.width, size.height);
  if (!pdf.StartFailure().empty()) return pdf.StartFailure();
  pdf.UseFontSize(kFontSize);
  cairo_font_extents_t font;
  cairo_font_extents(pdf.cr(), &font);
  auto block = [&](const std::vector<std::string>& lines, double left, double top) {
    for (size_t row = 0; row < lines.size(); ++row)
      pdf.ShowCp437(lines[row], left, top + font.ascent + static_cast<double>(row) * font.height);
  };
  for (const EnvelopeText& envelope : envelopes) {
    block(envelope.returnAddress, kReturnInset, kReturnInset);
    // On a #10 envelope, 684 points wide, the block starts at 342 - 36 = 306 points from the left.
    block(envelope.address, size.width / 2 - kAddressLeftOfCentre, size.height * kAddressDown);
    cairo_show_page(pdf.cr());
  }
  return pdf.Finish();
}

}  // namespace vx
