#include "print/print_control.h"

#include <algorithm>

#include "lists/list_cursor.h"
#include "print/print_help.h"
#include "print/printer_setup.h"
#include "print/shortened_path.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"

namespace vx {

void CursorToJobCorner(Screen& screen) {
  const Rect inside = screen.Inside();
  screen.SetCursor(inside.left - 1, inside.top - 1);
}

bool WaitReturnOrEsc(Console& console) {
  while (true) {
    const uint8_t k = console.ReadKey();
    if (k == key::kReturn) return true;
    if (k == key::kEsc) return false;
  }
}

void ShowJobScreen(Screen& screen, std::initializer_list<JobLine> lines) {
  screen.ClearWindow();
  for (const JobLine& line : lines) screen.WriteCentred(line.row, line.text, line.attr);
  CursorToJobCorner(screen);
}

void JobWindow::Show(const Rect& outer, const std::string& header) {
  Close();
  screen_.OpenWindow(outer, WindowStyle{true, attr::kWhite, attr::kFrame, attr::kHeader, header});
  screen_.ClearWindow();
  open_ = true;
}

void JobWindow::Close() {
  if (open_) screen_.CloseWindow();
  open_ = false;
}

std::string FindPrinter(Program& program) {
  using namespace printer_status;
  for (size_t i = 0; i < program.printers.port.size(); ++i) {
    PrinterPort* port = program.printers.port[i].get();
    if (!port) continue;
    const uint8_t status = port->Status();
    if ((status & kNotBusy) && (status & kSelected) && !(status & kIoError)) return "lpt" + std::to_string(i + 1);
  }
  return "";
}

bool ConfirmPrinterReady(Program& program) {
  const HelpScope help(program, PrintingHelp());
  while (true) {
    ShowJobScreen(program.screen(), {{3, "Please make sure that the printer is ON", attr::kWhite},
                                     {4, "and the paper is aligned correctly.", attr::kWhite},
                                     {6, "Hit <Return> to begin printing, or <Esc>", attr::kYellow},
                                     {7, "to return to the Main Menu.", attr::kYellow}});
    ShowPrinterRows(program);
    const ReadyKey k = ReadReadyKey(program.console, false);
    if (k != ReadyKey::SetUp) return k == ReadyKey::Print;
    SetUpPrinter(program);
  }
}

void ReportNoPrinter(Program& program) {
  ShowJobScreen(program.screen(), {{3, "A printer could not be found on your system.", attr::kWhite},
                                   {4, "If you have a printer, please check the", attr::kWhite},
                                   {5, "connection and try printing again.", attr::kWhite},
                                   {8, "Hit <Esc> to return to the Main Menu", attr::kYellow}});
  while (program.console.ReadKey() != key::kEsc) {
  }
}

void ShowPrinting(Program& program) {
  ShowJobScreen(program.screen(),
                {{4, "Printing...", attr::kBlinkWhite}, {6, "Press <Esc> to interrupt", attr::kYellow}});
}

bool CheckSuspend(Program& program) {
  if (program.console.ReadKey() != key::kEsc) return true;
  ShowJobScreen(program.screen(), {{4, "Printing has been suspended.", attr::kWhite},
                                   {5, "Hit <Return> to resume printing, or", attr::kYellow},
                                   {6, "<Esc> to return to the Main Menu", attr::kYellow}});
  return WaitReturnOrEsc(program.console);
}

bool PrinterChannel::Open(Program& program, const std::string& device, const std::string& what) {
  const size_t index = device.size() == 4 ? static_cast<size_t>(device[3] - '1') : 99;
  PrinterPort* port = index < program.printers.port.size() ? program.printers.port[index].get() : nullptr;
  failure_.clear();
  sent_ = 0;
  console_ = &program.console;
  dos_ = &program.dos;
  unrecorded_.clear();
  if (!port) {
    failure_ = "there is no printer on " + device;
    return false;
  }
  job_ = port->StartJob(what, failure_);
  if (!job_ && failure_.empty()) failure_ = "the printer did not take the job";
  if (job_) where_ = job_->Target().empty() ? port->Describe() : job_->Target();
  return job_ != nullptr;
}

void PrinterChannel::Close() {
  if (!job_) return;
  Flush();
  std::string why;
  if (!job_->Finish(why) && failure_.empty()) {
    failure_ = why;
    if (job_->KeepsWholeJob()) sent_ = 0;  // the destination let none of it through
  }
  if (!Failed()) WriteRecord();  // the whole job is out
  unrecorded_.clear();
  if (!Failed()) {
    receipt_ = job_->Receipt();
    location_ = job_->Location();
  }
  job_.reset();
  // Keys pressed while the printer held the program up were meant for the job's screens,
  // which are gone: none may act on what comes next.
  if (console_) console_->DiscardTypeAhead();
}

bool PrinterChannel::Write(const std::string& bytes) {
  if (!job_ || Failed()) return false;
  held_ += bytes;
  return held_.size() < buffer_ || Flush();
}

bool PrinterChannel::Flush() {
  if (!job_ || Failed()) return false;
  if (held_.empty()) return true;
  if (console_) console_->device().Show(console_->screen(), false);
  if (!job_->Write(held_.data(), held_.size(), failure_)) {
    sent_ += job_->PartlyWritten();  // the printer has those, whole piece or not
    return false;
  }
  sent_ += held_.size();
  held_.clear();
  // What a destination keeps until the end has not gone out yet.
  return job_->KeepsWholeJob() || WriteRecord();
}

bool PrinterChannel::WriteRecord() {
  if (unrecorded_.empty() || !dos_) return true;
  const std::string why = AppendMailings(*dos_, unrecorded_);
  unrecorded_.clear();
  if (why.empty()) return true;
  if (failure_.empty()) failure_ = "the mailing record could not be written: " + why;
  return false;
}

std::string ListName(const Program& program) {
  return program.criteria.ListChoice == 2 ? "ADDITIONAL LIST" : "CORVANTA";
}

Mailing MailingNow(Program& program, const PrinterChannel& channel, const EmployerRecord& employer,
                   const std::string& what, const std::string& letter) {
  return MailingOf(employer, Timestamp(program.clock), what, ListName(program), letter, channel.Where());
}

bool OpenPrinterChannel(Program& program, PrinterChannel& channel, const std::string& device, const std::string& what) {
  return channel.Open(program, device, what);
}

void ClosePrinterChannel(Program& program, PrinterChannel& channel) {
  channel.Close();
  if (channel.Receipt().empty() && channel.Location().empty()) return;
  Screen& screen = program.screen();
  // The alignment samples' window is shorter than the job window.
  const JobLine hint{std::min(8, screen.Inside().Height() - 1), "Hit <Return> to continue", attr::kYellow};
  const size_t room = static_cast<size_t>(screen.Inside().Width() - 1);  // a blank on one side at least
  const std::string sentence = "The printout is in " + channel.Location() + ".";
  if (!channel.Receipt().empty())
    ShowJobScreen(screen, {{3, "The printout was sent to the print queue.", attr::kWhite},
                           {4, channel.Receipt().substr(0, 47), attr::kLightCyan},
                           hint});
  else if (sentence.size() <= room)
    ShowJobScreen(screen, {{3, sentence, attr::kWhite}, hint});
  else
    ShowJobScreen(screen, {{3, "The printout is in", attr::kWhite},
                           {4, ShortenedPath(channel.Location(), room - 1) + ".", attr::kLightCyan},
                           hint});
  while (program.console.ReadKey() != key::kReturn) {
  }
}

void ReportPrintFailure(Program& program, const PrinterChannel& channel) {
  ShowJobScreen(program.screen(),
                {{2, "Printing failed:", attr::kWhite},
                 {3, channel.Failure().substr(0, 47), attr::kWhite},
                 {5, std::to_string(channel.BytesSent()) + " bytes were sent before it stopped.", attr::kLightCyan},
                 {8, "Hit <Return> or <Esc> to return to the Main Menu", attr::kYellow}});
  WaitReturnOrEsc(program.console);
}

void PrintOnePiece(Program& program, const std::string& kind, const std::function<std::string()>& piece) {
  Screen& screen = program.screen();
  if (!ConfirmPrinterReady(program)) return;
  const std::string device = FindPrinter(program);
  if (device.empty()) {
    ReportNoPrinter(program);
    return;
  }
  screen.ClearWindow();
  screen.WriteCentred(6, "Printing...", attr::kBlinkWhite);
  PrinterChannel channel;
  if (OpenPrinterChannel(program, channel, device, kind)) channel.Write(piece());
  ClosePrinterChannel(program, channel);
  if (channel.Failed()) ReportPrintFailure(program, channel);
}

WalkResult PrintWalk(Program& program, PrinterChannel& channel,
                     const std::function<bool(const EmployerRecord&)>& action, bool skipLocked) {
  // The whole index, the range tested on each key: a key is polled at every entry.
  ListCursor cursor(program.engine, program.listBlock, program.criteria);
  cursor.SeekIndexStart();
  cursor.Next();
  bool going = true;
  uint16_t failure = 0;
  while (cursor.Valid() && going) {
    if (program.console.KeyPressed()) {
      channel.Flush();  // the printer has everything so far while the job waits
      if (CheckSuspend(program))
        ShowPrinting(program);
      else
        going = false;
    }
    if (cursor.KeyInRange()) {
      if (!cursor.ReadRecord()) {
        failure = cursor.Error();
        break;
      }
      const EmployerRecord& record = cursor.Record();
      if (cursor.Test().matches && (!skipLocked || record.Locked == 0) && !action(record)) going = false;
      if (channel.Failed()) return {WalkEnd::WriteFailed, 0};
    }
    cursor.Next();
  }
  if (failure == 0) failure = cursor.Error();
  if (failure != 0) return {WalkEnd::EngineFailed, failure};
  return {going ? WalkEnd::Completed : WalkEnd::Cancelled, 0};
}

void ReportWalkFailure(Program& program, const PrinterChannel& channel, const WalkResult& walk) {
  if (channel.Failed())
    ReportPrintFailure(program, channel);
  else if (walk.end == WalkEnd::EngineFailed)
    ReportListFailure(program, ListFailure{"The list could not be printed to its end.", walk.engineError, false,
                                           ChosenListBlock(program)});
}

}  // namespace vx
