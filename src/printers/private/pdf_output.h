// One PDF file being drawn with cairo. The pages go to a file of their own name (PATH.part),
// every write checked, and take the PDF's name only when the file is whole and on the disk:
// a full disk or a crash half-way never leaves a PDF cut short under the job's name.
// Text is drawn in DejaVu Sans Mono (through fontconfig), CP437 bytes as their glyphs.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace vx {

class PdfOutput {
 public:
  // Starts the file; its pages are `width` x `height` points unless a page says otherwise.
  PdfOutput(const std::string& path, double width, double height);
  ~PdfOutput();
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // Why the file could not be started ("" when it was); nothing may be drawn then.
  const std::string& StartFailure() const { return startFailure_; }
  cairo_t* cr() { return cr_; }
  // The size of the pages from the next one on.
  void SetPageSize(double width, double height);
  // The monospaced font at the size whose advance is `advance` points; the size.
  double UseFontWithAdvance(double advance);
  void UseFontSize(double size);
  // The advance of one character at size 1.
  double AdvancePerPoint();
  // CP437 text at (x, baseline).
  void ShowCp437(std::string_view text, double x, double baseline);
  // Ends the file: "" when it is whole under its name, else why not (and it is gone).
  std::string Finish();

 private:
  struct File {
    int fd = -1;
    int error = 0;  // the first write's errno
  };
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);

  std::string path_, part_;
  File file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::string startFailure_;
  std::string utf8_;
  bool finished_ = false;
};

}  // namespace vx
