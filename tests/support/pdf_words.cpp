/*
 * Reads the words of a PDF with their boxes by running pdftotext -bbox and scanning its output for
 * page and word tags, and counts its pages from pdfinfo's "Pages:" line.
 */
#include "support/pdf_words.h"

#include <cstdio>

#include "support/command_output.h"

namespace vx::test {

std::map<std::string, PdfWord> PdfWords(const std::string& pdf) {
  const std::string boxes = CommandOutput("pdftotext -bbox '" + pdf + "' -");
  std::map<std::string, PdfWord> words;
  // Starting at -1 makes the first page tag give page 0, so pages count from zero.
  int page = -1;
  for (size_t at = 0; (at = boxes.find('<', at)) != std::string::npos; ++at) {
    if (boxes.compare(at, 6, "<page ") == 0) ++page;
    if (boxes.compare(at, 6, "<word ") != 0) continue;
    PdfWord w{page};
    char text[128] = {};
    // Text up to 127 characters runs to the next '<'. Words are keyed by their text, so a repeated
    // word keeps the box of its last occurrence.
    if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%127[^<]", &w.left,
                    &w.top, &w.right, &w.bottom, text) == 5)
      words[text] = w;
  }
  return words;
}

int PdfPages(const std::string& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  int pages = 0;
  // The count stays 0 when no "Pages:" line comes back.
  if (at != std::string::npos) std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  return pages;
}

}  // namespace vx::test
