/*
 * Handles what every print job shares: finding a ready port, the job screens, the PrinterChannel,
 * and PrintWalk over the chosen list. A job opens a channel on a port and writes through it; Write
 * and WriteWith hold bytes until the buffer fills and Flush sends them. Each mailing is queued
 * with Record at the byte offset where it ends. Close flushes, lets the job finish, records
 * mailings by how far delivery got and drops the ones whose bytes never went out. PrintWalk feeds
 * records to the job's action and polls for Esc; afterwards ReportWalkFailure, ReportPrintFailure
 * and ReportUnrecorded show what went wrong.
 */
#include "print/print_control.h"

#include <algorithm>

#include "lists/list_cursor.h"
#include "print/print_help.h"
#include "print/printer_setup.h"
#include "print/shortened_path.h"
#include "ui/conventions.h"
#include "ui/help_window.h"
#include "ui/list_failure.h"
#include "ui/program.h"
#include "ui/wrapped_text.h"

namespace vx {
namespace {

constexpr size_t kJobText = 47;   // the widest text of the job window
constexpr size_t kListText = 68;  // the widest line of the unrecorded mailings' window

// "1 letter", "3 letters".
std::string Counted(size_t n, const std::string& kind) { return std::to_string(n) + " " + kind + (n == 1 ? "" : "s"); }

// What a failed job of mailings did with them.
std::string MailingOutcome(const PrinterChannel& channel) {
  // The kind is the `what` of the first mailing recorded on the channel.
  const std::string& kind = channel.MailingKind();
  const size_t recorded = channel.Recorded(), unrecorded = channel.Unrecorded().size();
  // With nothing unrecorded: 0 recorded gives "No letters went out whole."; 3 gives "3 letters
  // went out; the mailing record holds them."
  if (unrecorded == 0)
    return recorded == 0
               ? "No " + kind + " went out whole."
               : Counted(recorded, kind) + " went out; the mailing record holds " + (recorded == 1 ? "it." : "them.");
  if (recorded == 0)
    return Counted(unrecorded, kind) + " went out but " + (unrecorded == 1 ? "is" : "are") +
           " not in the mailing record.";
  // Both present: 2 recorded and 1 unrecorded give "3 letters went out; 1 is not in the mailing
  // record."
  return Counted(recorded + unrecorded, kind) + " went out; " + std::to_string(unrecorded) +
         (unrecorded == 1 ? " is" : " are") + " not in the mailing record.";
}

// Centred lines from `row` on; the row after the last.
int WriteCentredLines(Screen& screen, int row, const std::vector<std::string>& lines, uint8_t colour) {
  // Returns the row after the last, so callers can stack wrapped blocks one after another.
  for (const std::string& line : lines) screen.WriteCentred(row++, line, colour);
  return row;
}

}  // namespace

void CursorToJobCorner(Screen& screen) {
  const Rect inside = screen.Inside();
  // One column and one row outside the inside area, which is the frame's top-left corner.
  screen.SetCursor(inside.left - 1, inside.top - 1);
}

void ShowJobScreen(Screen& screen, std::initializer_list<JobLine> lines) {
  // Cleared first, so each job screen replaces the one before it entirely.
  screen.ClearWindow();
  for (const JobLine& line : lines) screen.WriteCentred(line.row, line.text, line.attr);
  CursorToJobCorner(screen);
}

void JobWindow::Show(const Rect& outer, const std::string& header) {
  // Closing first makes a second Show replace the open window instead of stacking a new one on it.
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
  // Ports are tried in order and empty slots are skipped; the first that is not busy, selected and
  // free of I/O error wins, and index 0 gives "lpt1".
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
  // SetUpPrinter leads back to this prompt; any key other than SetUp ends the loop, and only Print
  // returns true.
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
  // Only Esc leaves this screen; every other key is read and dropped.
  while (program.console.ReadKey() != key::kEsc) {
  }
}

void ShowPrinting(Program& program) {
  ShowJobScreen(program.screen(),
                {{4, "Printing...", attr::kBlinkWhite}, {6, "Press <Esc> to interrupt", attr::kYellow}});
}

bool CheckSuspend(Program& program) {
  // PrintWalk calls this only after KeyPressed, so the key is consumed: a key other than Esc is
  // dropped and printing goes on.
  if (program.console.ReadKey() != key::kEsc) return true;
  ShowJobScreen(program.screen(), {{4, "Printing has been suspended.", attr::kWhite},
                                   {5, "Hit <Return> to resume printing, or", attr::kYellow},
                                   {6, "<Esc> to return to the Main Menu", attr::kYellow}});
  return WaitForReturnOrEsc(program.console, WaitCursor::WhereItIs) == WaitResult::Return;
}

bool PrinterChannel::Open(Program& program, const std::string& device, const std::string& what) {
  // "lpt2" gives index 1; a device not four characters long gives 99, and a fourth character below
  // '1' wraps to a huge value, so neither finds a port.
  const size_t index = device.size() == 4 ? static_cast<size_t>(device[3] - '1') : 99;
  PrinterPort* port = index < program.printers.port.size() ? program.printers.port[index].get() : nullptr;
  // Failure, counters and mailing lists are reset before the port check, so a failed Open leaves
  // only the reason set.
  failure_.clear();
  sent_ = 0;
  console_ = &program.console;
  dos_ = &program.dos;
  pending_.clear();
  pendingEnds_.clear();
  unrecorded_.clear();
  recordFailure_.clear();
  kind_.clear();
  mailings_ = recorded_ = 0;
  if (!port) {
    failure_ = "there is no printer on " + device;
    return false;
  }
  job_ = port->StartJob(what, failure_);
  // Gives a reason when StartJob returned no job without one, so Failed() holds whenever Open
  // returns false.
  if (!job_ && failure_.empty()) failure_ = "the printer did not take the job";
  // The job's own target, else the port's description; MailingNow copies it into every mailing.
  if (job_) where_ = job_->Target().empty() ? port->Describe() : job_->Target();
  return job_ != nullptr;
}

void PrinterChannel::Close() {
  // A channel never opened, or already closed, does nothing here, so the destructor after an
  // explicit Close does nothing.
  if (!job_) return;
  Flush();
  std::string why;
  // Finish's reason is kept only when no earlier failure has set one.
  if (!job_->Finish(why) && failure_.empty()) failure_ = why;
  if (Failed() && job_->KeepsWholeJob()) sent_ = job_->Delivered();  // what the destination let through
  // Example: pieces ending at 1000, 2000 and 3000 bytes with 2500 kept after a failure get the
  // first two recorded; on success all three are recorded.
  if (job_->SettlesAtEnd()) {
    // Out now: the whole job, or after a failure the part of it the destination kept.
    RecordDelivered(!Failed(), Failed() ? job_->Delivered() : 0);
  } else {
    // A device recorded each flushed piece already; this catches what a partial write pushed sent_
    // past.
    RecordDelivered(false, sent_);  // what a failed piece took part of
  }
  // Mailings still pending had no bytes delivered; they are dropped, neither recorded nor counted
  // as unrecorded.
  pending_.clear();  // never went out
  pendingEnds_.clear();
  if (!Failed()) {
    // Receipt and location are kept only for a job that did not fail; ClosePrinterChannel shows
    // them.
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
  // Held until the buffer fills: with 65536, holding 65000 bytes and writing 1000 more makes
  // 66000, which triggers a Flush whose result Write returns.
  return held_.size() < buffer_ || Flush();
}

bool PrinterChannel::Flush() {
  if (!job_ || Failed()) return false;
  if (held_.empty()) return true;
  // The screen is brought up to date before a write that may block, so the job's latest screen is
  // what the user sees.
  if (console_) console_->device().Show(console_->screen(), false);
  if (!job_->Write(held_.data(), held_.size(), failure_)) {
    // held_ keeps the bytes on failure, and sent_ grows by what the job partly wrote, so BytesSent
    // counts only what the printer got.
    sent_ += job_->PartlyWritten();  // the printer has those, whole piece or not
    return false;
  }
  sent_ += held_.size();
  held_.clear();
  // A printer has printed it: recorded now, or the job stops as it would for the printer.
  // What settles at the end has not gone out yet.
  if (job_->SettlesAtEnd() || RecordDelivered(false, sent_)) return true;
  // A record failure becomes the channel's failure, so Failed() stops every later write.
  failure_ = "the mailing record could not be written: " + recordFailure_;
  return false;
}

bool PrinterChannel::RecordDelivered(bool all, uint64_t delivered) {
  std::vector<Mailing> batch;
  std::vector<Mailing> stay;
  std::vector<uint64_t> stayEnds;
  for (size_t i = 0; i < pending_.size(); ++i) {
    // Without `all`, a mailing stays pending when it ends at 0, meaning a job laid out as pages,
    // or beyond `delivered`.
    if (!all && (pendingEnds_[i] == 0 || pendingEnds_[i] > delivered)) {
      stay.push_back(std::move(pending_[i]));
      stayEnds.push_back(pendingEnds_[i]);
      continue;
    }
    // A destination that makes a file of each piece names the mailing's own.
    if (std::string piece = job_->PieceTarget(pendingEnds_[i]); !piece.empty()) pending_[i].output = std::move(piece);
    // With `all`, mailings stay in pending_ and the swap below moves the whole list.
    if (!all) batch.push_back(std::move(pending_[i]));
  }
  if (all) batch.swap(pending_);  // every one went out: taken whole
  pending_.swap(stay);
  pendingEnds_.swap(stayEnds);
  // Nothing to record, or a channel never opened (no Dos), counts as success.
  if (batch.empty() || !dos_) return true;
  // AppendMailings returns an empty string on success, else the reason.
  const std::string why = AppendMailings(*dos_, batch);
  if (why.empty()) {
    recorded_ += batch.size();
    return true;
  }
  recordFailure_ = why;
  // Mailings that could not be written move to unrecorded_ for ReportUnrecorded; they are never
  // retried.
  for (Mailing& m : batch) unrecorded_.push_back(std::move(m));
  return false;
}

std::string ListName(const Program& program) {
  // ListChoice 2 names the additional list; every other value gives the main list's name.
  return program.criteria.ListChoice == 2 ? "ADDITIONAL LIST" : "CORVANTA";
}

Mailing MailingNow(Program& program, const PrinterChannel& channel, const EmployerRecord& employer,
                   const std::string& what, const std::string& letter) {
  // Stamped with the program clock's time and the channel's destination.
  return MailingOf(employer, Timestamp(program.clock), what, ListName(program), letter, channel.Where());
}

bool OpenPrinterChannel(Program& program, PrinterChannel& channel, const std::string& device, const std::string& what) {
  return channel.Open(program, device, what);
}

void ClosePrinterChannel(Program& program, PrinterChannel& channel) {
  channel.Close();
  if (!channel.Receipt().empty() || !channel.Location().empty()) {
    Screen& screen = program.screen();
    // The alignment samples' window is shorter than the job window.
    const JobLine hint{std::min(8, screen.Inside().Height() - 1), "Hit <Return> to continue", attr::kYellow};
    const size_t room = static_cast<size_t>(screen.Inside().Width() - 1);  // a blank on one side at least
    const std::string sentence = "The printout is in " + channel.Location() + ".";
    if (!channel.Receipt().empty()) {
      ShowJobScreen(screen, {{3, "The printout was sent to the print queue.", attr::kWhite}, hint});
      // The queue's receipt is wrapped to the job window's text width from row 4.
      WriteCentredLines(screen, 4, WrappedText(channel.Receipt(), kJobText), attr::kLightCyan);
      CursorToJobCorner(screen);
    } else if (sentence.size() <= room) {
      ShowJobScreen(screen, {{3, sentence, attr::kWhite}, hint});
    } else {
      ShowJobScreen(screen, {{3, "The printout is in", attr::kWhite},
                             {4, ShortenedPath(channel.Location(), room - 1) + ".", attr::kLightCyan},
                             hint});
    }
    // Only Return leaves the screen.
    while (program.console.ReadKey() != key::kReturn) {
    }
  }
  // A failed job shows them after its failure.
  if (!channel.Failed()) ReportUnrecorded(program, channel);
}

void ReportPrintFailure(Program& program, const PrinterChannel& channel) {
  Screen& screen = program.screen();
  screen.ClearWindow();
  screen.WriteCentred(2, "Printing failed:", attr::kWhite);
  // The reason is wrapped from row 3; the bytes line starts at row 5 at the earliest, with a blank
  // row after the reason.
  int row = WriteCentredLines(screen, 3, WrappedText(channel.Failure(), kJobText), attr::kWhite);
  const std::string sent = std::to_string(channel.BytesSent()) + " bytes were sent before it stopped.";
  row = WriteCentredLines(screen, std::max(5, row + 1), WrappedText(sent, kJobText), attr::kLightCyan);
  if (channel.Mailings() > 0)
    row = WriteCentredLines(screen, row, WrappedText(MailingOutcome(channel), kJobText), attr::kLightCyan);
  // The prompt goes at row 8, or one below the last text, but never below the window's last row.
  screen.WriteCentred(std::min(std::max(8, row + 1), screen.Inside().Height()),
                      "Hit <Return> or <Esc> to return to the Main Menu", attr::kYellow);
  CursorToJobCorner(screen);
  WaitForReturnOrEsc(program.console, WaitCursor::WhereItIs);
  // Shown after the key, in its own scrolling window.
  ReportUnrecorded(program, channel);
}

void ReportUnrecorded(Program& program, const PrinterChannel& channel) {
  const std::vector<Mailing>& missing = channel.Unrecorded();
  if (missing.empty()) return;
  HelpPage page{"Not in the mailing record", {}, {}};
  const std::string went = Counted(missing.size(), channel.MailingKind()) + " went out all the same:";
  page.about = WrappedText("The mailing record, " + std::string(kMailingsFile) +
                               ", could not be written: " + channel.RecordFailure() + ". " + went,
                           kListText);
  // The empty line separates the explanation from the list of mailings.
  page.about.emplace_back();
  for (const Mailing& m : missing) {
    // e.g. "letter  Acme, Lee  -> lpt1"; the ", name" part appears only when the mailing has a
    // name.
    std::string line = m.what + "  " + m.company + (m.name.empty() ? "" : ", " + m.name) + "  -> " + m.output;
    for (std::string& part : WrappedText(line, kListText)) page.about.push_back(std::move(part));
  }
  ShowHelpWindow(program, page);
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
  // piece() runs only once the channel is open, so no bytes are made for a job that could not
  // start.
  if (OpenPrinterChannel(program, channel, device, kind)) channel.Write(piece());
  // Called even after a failed Open: Close does nothing then, and ReportUnrecorded is skipped
  // because the channel has failed.
  ClosePrinterChannel(program, channel);
  // Reported after closing, so the failure includes whatever Finish added.
  if (channel.Failed()) ReportPrintFailure(program, channel);
}

WalkResult PrintWalk(Program& program, PrinterChannel& channel,
                     const std::function<bool(const EmployerRecord&)>& action, bool skipLocked) {
  // The company range is a run of the index (its keys are in order, and so are their first
  // letters): the walk goes from its first entry to its last, in chunks, so that the records of
  // the next entries are on their way while one is printed. A key is polled at every entry.
  constexpr size_t kChunk = 512, kAhead = 32;
  ListCursor cursor(program.engine, program.listBlock, program.criteria);
  cursor.SeekRangeStart();
  std::vector<int32_t> chunk;
  // An engine error at the seek means no chunk is read, and the error is returned below as
  // EngineFailed.
  bool going = cursor.Error() == 0, more = going;
  uint16_t failure = 0;
  while (more && going) {
    chunk.clear();
    cursor.NextMany(kChunk, chunk, true);
    // Another chunk is read only while the cursor is still valid after this one.
    more = cursor.Valid();
    for (size_t i = 0; i < chunk.size() && going; ++i) {
      // The record 32 entries ahead is requested while the current one is printed.
      if (i + kAhead < chunk.size()) cursor.Prefetch(chunk[i + kAhead]);
      if (program.console.KeyPressed()) {
        channel.Flush();  // the printer has everything so far while the job waits
        // Esc at the suspend prompt stops the walk, but only after the entry at hand; Return
        // redraws "Printing...".
        if (CheckSuspend(program))
          ShowPrinting(program);
        else
          going = false;
      }
      // A failed read keeps the cursor's error and ends both loops at once.
      if (!cursor.ReadRecordAt(chunk[i])) {
        failure = cursor.Error();
        more = going = false;
        break;
      }
      const EmployerRecord& record = cursor.Record();
      // A cancel takes effect after the entry at hand, as it always did.
      if (cursor.Test().matches && (!skipLocked || record.Locked == 0) && !action(record)) going = false;
      // A failed channel returns at once, before any cursor error is checked.
      if (channel.Failed()) return {WalkEnd::WriteFailed, 0};
    }
  }
  // With no read failure, whatever error the cursor holds at the end decides between EngineFailed
  // and a normal end.
  if (failure == 0) failure = cursor.Error();
  if (failure != 0) return {WalkEnd::EngineFailed, failure};
  // `going` is false after Esc or after the action returned false; both count as Cancelled.
  return {going ? WalkEnd::Completed : WalkEnd::Cancelled, 0};
}

void ReportWalkFailure(Program& program, const PrinterChannel& channel, const WalkResult& walk) {
  // A channel failure is reported in preference to an engine error; a completed or cancelled walk
  // shows nothing.
  if (channel.Failed())
    ReportPrintFailure(program, channel);
  else if (walk.end == WalkEnd::EngineFailed)
    ReportListFailure(program, ListFailure{"The list could not be printed to its end.", walk.engineError, false,
                                           ChosenListBlock(program)});
}

}  // namespace vx
