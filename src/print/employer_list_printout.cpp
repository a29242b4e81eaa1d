#include "print/employer_list_printout.h"

#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "print/print_control.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr Rect kJobWindow{15, 7, 65, 18};
const std::string kStartBanner = std::string(31, '=') + " LIST BEGINS HERE " + std::string(30, '=');
const std::string kCancelBanner = std::string(26, '*') + " Printing Cancelled By User " + std::string(26, '*');
const std::string kEndBanner = std::string(32, '#') + " LIST ENDS HERE " + std::string(31, '#');

std::string Fitted(const std::string& text, size_t width) { return PadToWidth(text, static_cast<int>(width)); }

// "P: " and the number fitted to 14, or 17 blanks when it starts with a blank or is empty.
std::string PhonePart(const char* label, const std::string& number) {
  if (number.empty() || number[0] == ' ' || TrimTrailingBlanks(number).empty()) return std::string(17, ' ');
  return label + Fitted(number, 14);
}

std::string ListNameLine(const EmployerRecord& r) {
  std::string line;
  if (!TrimTrailingBlanks(r.Salutation).empty()) line += r.Salutation + ". ";
  line += r.FirstName + " ";
  if (!r.MiddleInitial.empty()) line += r.MiddleInitial + ". ";
  line += r.LastName;
  return line.substr(0, 100);
}

}  // namespace

std::string ListEntry(const EmployerRecord& r) {
  const std::string heading = r.Locked == 0 ? "UNLOCKED (PRINTABLE) ADDRESS" : "LOCKED (NON-PRINTABLE) ADDRESS";
  std::string entry;
  auto line = [&](const std::string& text) { entry += text + "\r\n"; };
  line(heading);
  line(std::string(heading.size(), '-'));
  line(Fitted(ListNameLine(r), 33) + PhonePart("P: ", r.Phone) + PhonePart("F: ", r.Fax));
  line(Fitted(r.Title, 33) + r.Notes1);
  line(Fitted(r.Company, 33) + r.Notes2);
  line(Fitted(r.Address1, 33) + r.Notes3);
  line(Fitted(r.Address2, 32) + "[N] [E] [I] " + std::string(36, '_'));
  for (int i = 0; i < 3; ++i) line(std::string(80, '_'));
  line("");
  return entry;
}

void PrintListPages(Program& program) {
  if (!ConfirmPrinterReady(program)) return;
  ShowPrinting(program);
  const std::string device = FindPrinter(program);
  if (device.empty()) {
    ReportNoPrinter(program);
    return;
  }
  PrinterChannel channel;
  if (!OpenPrinterChannel(program, channel, device, "list")) {
    ReportPrintFailure(program, channel);
    return;
  }
  int onPage = 1;
  channel.Line(kStartBanner);
  const WalkResult walk = PrintWalk(
      program, channel,
      [&](const EmployerRecord& record) {
        if (onPage > 5) {
          channel.Write("\x0C\r\n");
          onPage = 1;
        }
        channel.Write(ListEntry(record));
        ++onPage;
        return true;
      },
      false);
  // A failed write ends the job as a cancel would, without banners the printer cannot take.
  if (walk.end == WalkEnd::Cancelled) {
    channel.Line(kCancelBanner);
    channel.Line("");
  }
  if (!channel.Failed()) {
    channel.Line(kEndBanner);
    channel.Write(std::string(1, static_cast<char>(kFormFeed)));
  }
  ClosePrinterChannel(program, channel);
  ReportWalkFailure(program, channel, walk);
}

void PrintEmployerList(Program& program) {
  program.screen().SetCursorShape(CursorShape::Hidden);
  if (!GetSearchCriteria(program, " To PRINT the List of Employers ", AddMode::NotOffered)) return;
  if (static_cast<uint64_t>(program.criteria.PrintableCount) + program.criteria.NonPrintableCount > 0) {
    MessageWindow window(program.screen(), kJobWindow);
    PrintListPages(program);
  }
  CloseListAndBlocks(program);
}

}  // namespace vx
