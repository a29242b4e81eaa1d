/*
 * Prints the manual: it is read from the current directory or, failing that, from the installed
 * manual folder. The text is converted for the printer and sent as a one-piece job through
 * PrintOnePiece. When neither copy can be read, a message waits for Return.
 */
#include "print/manual_printout.h"

#include "host/text_file.h"
#include "print/print_control.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr Rect kJobWindow{15, 7, 65, 18};
constexpr const char* kManual = "PRINTME.DOC";

// The manual's text, from the program's directory or the installed copy; false when neither reads.
bool ReadManual(Program& program, std::string& text) {
  // ReadFileBytes returns 0 on success; the folder copy is tried only when a folder is set.
  if (ReadFileBytes(program.dos, kManual, text) == 0) return true;
  return !program.manualFolder.empty() && ReadFileBytes(program.dos, program.manualFolder + "/" + kManual, text) == 0;
}

}  // namespace

std::string ManualForPrinter(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 40 + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    // A bare LF gets a CR before it, while an existing CR LF is left alone: "a\nb\r\n" becomes
    // "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes += '\r';
    bytes += text[i];
  }
  // A form feed is added unless one is already last, so an empty manual prints as a single form
  // feed.
  if (bytes.empty() || bytes.back() != static_cast<char>(kFormFeed)) bytes += static_cast<char>(kFormFeed);
  return bytes;
}

void PrintManual(Program& program) {
  Screen& screen = program.screen();
  MessageWindow window(screen, kJobWindow);
  screen.SetCursorShape(CursorShape::Hidden);
  std::string text;
  if (!ReadManual(program, text)) {
    ShowJobScreen(screen, {{3, "The manual PRINTME.DOC was not found", attr::kWhite},
                           {4, "here or where VOCATIX is installed.", attr::kWhite},
                           {7, "Hit <Return> to continue", attr::kYellow}});
    WaitForReturn(program.console);
    return;
  }
  PrintOnePiece(program, "manual", [&text] { return ManualForPrinter(text); });
}

}  // namespace vx
