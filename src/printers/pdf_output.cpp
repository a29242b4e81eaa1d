/*
 * Writes a PDF through cairo into a ".part" file next to the target, which is renamed onto the
 * path only when Finish succeeds; a destructor that runs before Finish deletes it instead. Write
 * is cairo's stream callback and records the first write error in the shared File, so that Finish
 * can report it. Callers set a font size, draw with ShowCp437, end pages with cairo_show_page and
 * call Finish once.
 */
#include "printers/private/pdf_output.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/cp437.h"

namespace vx {

PdfOutput::PdfOutput(const std::string& path, double width, double height) : path_(path), part_(path + ".part") {
  file_.fd = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file_.fd < 0) {
    // The reason stays in startFailure_, and the surface and cairo context stay null, so Finish
    // and the destructor only unlink.
    startFailure_ = std::strerror(errno);
    return;
  }
  // cairo's own file output lets a failed write (a full disk) pass unnoticed: the bytes come
  // through Write instead.
  surface_ = cairo_pdf_surface_create_for_stream(Write, &file_, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    startFailure_ = cairo_status_to_string(cairo_surface_status(surface_));
    return;
  }
  cr_ = cairo_create(surface_);
  cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

// Never finished: what was drawn is thrown away, nothing takes the PDF's name.
PdfOutput::~PdfOutput() {
  // Finish has already released everything and renamed or removed the file.
  if (finished_) return;
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  if (file_.fd >= 0) ::close(file_.fd);
  ::unlink(part_.c_str());
}

cairo_status_t PdfOutput::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto& file = *static_cast<File*>(closure);
  // Loops over short writes; once an error is recorded, every later call writes nothing and fails.
  while (length > 0 && file.error == 0) {
    const ssize_t n = ::write(file.fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes is taken as a full disk.
      file.error = n < 0 ? errno : ENOSPC;
    } else {
      data += n;
      length -= static_cast<unsigned int>(n);
    }
  }
  return file.error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void PdfOutput::SetPageSize(double width, double height) { cairo_pdf_surface_set_size(surface_, width, height); }

double PdfOutput::AdvancePerPoint() {
  cairo_set_font_size(cr_, 10);
  cairo_text_extents_t m;
  cairo_text_extents(cr_, "M", &m);
  // The advance of "M" at 10 points, divided by 10: an advance of 6 gives 0.6, so an advance of
  // 7.2 asks for 12 points.
  return m.x_advance > 0 ? m.x_advance / 10 : 0.6;
}

double PdfOutput::UseFontWithAdvance(double advance) {
  const double size = advance / AdvancePerPoint();
  cairo_set_font_size(cr_, size);
  return size;
}

void PdfOutput::UseFontSize(double size) { cairo_set_font_size(cr_, size); }

void PdfOutput::ShowCp437(std::string_view text, double x, double baseline) {
  utf8_.clear();
  // cairo_show_text takes UTF-8, so each byte is mapped from CP437 to Unicode first.
  for (char c : text) AppendUtf8(utf8_, Cp437ToUnicode(static_cast<uint8_t>(c)));
  cairo_move_to(cr_, x, baseline);
  cairo_show_text(cr_, utf8_.c_str());
}

std::string PdfOutput::Finish() {
  // A second call reports success without touching the file.
  if (finished_) return "";
  finished_ = true;
  std::string why = startFailure_;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (cr_) cairo_destroy(cr_);
  if (surface_) {
    // Finishing the surface pushes its last bytes through Write, so file_.error is complete only
    // after this.
    cairo_surface_finish(surface_);
    status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
  }
  cr_ = nullptr;
  surface_ = nullptr;
  if (file_.fd >= 0) {
    // Synced only when nothing has failed, so the file is on disk before it takes the target's
    // name.
    if (why.empty() && file_.error == 0 && status == CAIRO_STATUS_SUCCESS && ::fsync(file_.fd) != 0)
      file_.error = errno;
    if (::close(file_.fd) != 0 && file_.error == 0) file_.error = errno;
    file_.fd = -1;
  }
  if (why.empty() && file_.error != 0) why = std::strerror(file_.error);
  if (why.empty() && status != CAIRO_STATUS_SUCCESS) why = cairo_status_to_string(status);
  if (why.empty() && ::rename(part_.c_str(), path_.c_str()) != 0) why = std::strerror(errno);
  // Any reason, including a failed rename, leaves no part file behind.
  if (!why.empty()) ::unlink(part_.c_str());
  return why;
}

}  // namespace vx
