// The words of a PDF with their pages and boxes, as poppler's pdftotext reads them: for tests
// that check where a printout put its text.
#pragma once

#include <map>
#include <string>

namespace vx::test {

struct PdfWord {
  int page = 0;                                     // from 0
  double left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top left
};

// Every word of the PDF, by its text (a word that occurs more than once: its last box).
std::map<std::string, PdfWord> PdfWords(const std::string& pdf);
// How many pages the PDF has (pdfinfo); 0 when it cannot be read.
int PdfPages(const std::string& pdf);

}  // namespace vx::test
