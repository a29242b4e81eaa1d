/*
 * Prints the employers chosen on the criteria screen as a paper list. PrintEmployerList takes the
 * criteria, opens the job window only when some employer was counted, and always closes the list
 * afterwards. PrintListPages checks and finds the printer, opens a channel, and has PrintWalk hand
 * each employer to AppendListEntry, with a form feed before every sixth entry. A start banner
 * opens the output. A cancel banner and, unless the channel failed, an end banner and form feed
 * close it.
 */
#include "print/employer_list_printout.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "print/print_control.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr Rect kJobWindow{15, 7, 65, 18};
// Each banner is centred in its row of fill characters: 31 + 18 + 30 = 79 columns here.
const std::string kStartBanner = std::string(31, '=') + " LIST BEGINS HERE " + std::string(30, '=');
const std::string kCancelBanner = std::string(26, '*') + " Printing Cancelled By User " + std::string(26, '*');
const std::string kEndBanner = std::string(32, '#') + " LIST ENDS HERE " + std::string(31, '#');

constexpr std::string_view kCrLf = "\r\n";

// `text` cut or filled with blanks to `width`.
void AppendFitted(std::string& out, std::string_view text, size_t width) {
  const size_t n = std::min(text.size(), width);
  out.append(text.data(), n);
  out.append(width - n, ' ');
}

// "P: " and the number fitted to 14, or 17 blanks when it is empty or starts with a blank.
void AppendPhone(std::string& out, std::string_view label, const std::string& number) {
  // 17 blanks are the 3-character label plus the 14-column number, so the fax column stays where
  // it would be.
  if (number.empty() || number[0] == ' ') {
    out.append(17, ' ');
    return;
  }
  out.append(label);
  AppendFitted(out, number, 14);
}

// "Mr. John A. Doe", fitted to `width`.
void AppendName(std::string& out, const EmployerRecord& r, size_t width) {
  const size_t start = out.size();
  if (r.Salutation.find_first_not_of(' ') != std::string::npos) out.append(r.Salutation).append(". ");
  out.append(r.FirstName).append(" ");
  if (!r.MiddleInitial.empty()) out.append(r.MiddleInitial).append(". ");
  out.append(r.LastName);
  // Cuts a long name or pads a short one, so the phone column always starts `width` columns after
  // the name began.
  out.resize(start + width, ' ');
}

}  // namespace

void AppendListEntry(const EmployerRecord& r, std::string& entry) {
  const std::string_view heading = r.Locked == 0 ? "UNLOCKED (PRINTABLE) ADDRESS" : "LOCKED (NON-PRINTABLE) ADDRESS";
  entry.append(heading).append(kCrLf);
  entry.append(heading.size(), '-').append(kCrLf);
  AppendName(entry, r, 33);
  AppendPhone(entry, "P: ", r.Phone);
  AppendPhone(entry, "F: ", r.Fax);
  entry.append(kCrLf);
  for (const auto& [left, right] :
       {std::pair{&r.Title, &r.Notes1}, {&r.Company, &r.Notes2}, {&r.Address1, &r.Notes3}}) {
    AppendFitted(entry, *left, 33);
    entry.append(*right).append(kCrLf);
  }
  // 32 columns plus the 12-character checkbox text and 36 underscores make an 80-column line.
  AppendFitted(entry, r.Address2, 32);
  entry.append("[N] [E] [I] ").append(36, '_').append(kCrLf);
  for (int i = 0; i < 3; ++i) entry.append(80, '_').append(kCrLf);
  entry.append(kCrLf);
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
        // onPage counts entries on the current page from 1; after five it is 6, so the sixth entry
        // starts a new page.
        if (onPage > 5) {
          channel.Write("\x0C\r\n");
          onPage = 1;
        }
        channel.WriteWith([&](std::string& out) { AppendListEntry(record, out); });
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
  // Widened to 64 bits before adding, so the sum of the two counts does not wrap.
  if (static_cast<uint64_t>(program.criteria.PrintableCount) + program.criteria.NonPrintableCount > 0) {
    MessageWindow window(program.screen(), kJobWindow);
    PrintListPages(program);
  }
  CloseListAndBlocks(program);
}

}  // namespace vx
