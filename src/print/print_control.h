// What every print job shares: finding a ready printer port, the screens that frame a job
// (ready prompt, no-printer message, "Printing...", the suspension prompt), the printer
// channel, and the print walk over the chosen list. All screens are drawn in the job's window
// (columns 15-65, rows 7-18). Output is CP437 with CR LF line ends and form feeds where the
// jobs put them; nothing else is ever sent.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "employer/mailing_record.h"
#include "printers/printer_ports.h"
#include "screen/console.h"

namespace vx {

struct Program;
struct EmployerRecord;

constexpr uint8_t kFormFeed = 12;

// The cursor on the job window's top-left frame corner, where the job screens wait.
void CursorToJobCorner(Screen& screen);
// A job screen: centred lines in the cleared job window, the cursor on its corner.
struct JobLine {
  int row;
  std::string text;
  uint8_t attr;
};
void ShowJobScreen(Screen& screen, std::initializer_list<JobLine> lines);

// A job's windows: one at a time, each replacing the one before, the last closed with the job.
class JobWindow {
 public:
  explicit JobWindow(Screen& screen) : screen_(screen) {}
  ~JobWindow() { Close(); }
  JobWindow(const JobWindow&) = delete;
  JobWindow& operator=(const JobWindow&) = delete;
  void Show(const Rect& outer, const std::string& header = "");
  void Close();

 private:
  Screen& screen_;
  bool open_ = false;
};

// "lpt1", "lpt2", "lpt3" for the first ready port, "" when none is.
std::string FindPrinter(Program& program);
bool ConfirmPrinterReady(Program& program);
void ReportNoPrinter(Program& program);
void ShowPrinting(Program& program);
// A key is waiting: any but Esc is ignored (true); Esc asks to resume (true) or stop (false).
bool CheckSuspend(Program& program);

// The printer channel of one job. Output goes out in pieces of up to `buffer` bytes (a
// system call per record of a long list would cost more than the rest of the job); every
// piece is checked: after a failure nothing more is sent, and Failed() says why and how much
// had gone out. Flush() sends what is held at once (before the job pauses). The screen is
// brought up to date before each piece, so that what the job shows is seen while a write blocks.
//
// The mailing record follows what went out. To a printer (a device) each piece's letters,
// labels or envelopes are recorded as it goes out, and a record that cannot be written stops the
// job as a printer failure would. A destination that settles at the end (a file, synced then; a
// PDF or a print queue, made then) has its mailings recorded once, after it: those whose bytes
// reached it, with the file each went into. What went out but could not be recorded is kept
// for the job to show (Unrecorded).
class PrinterChannel {
 public:
  static constexpr size_t kBuffer = 64 * 1024;  // half the system calls of 32 KiB; more gains nothing
  explicit PrinterChannel(size_t buffer = kBuffer) : buffer_(buffer) {}
  // Opens a job named `what` on the port of `device` ("lpt1"...).
  bool Open(Program& program, const std::string& device, const std::string& what);
  void Close();
  ~PrinterChannel() { Close(); }

  bool Write(const std::string& bytes);
  // The same for bytes that `format` appends to the channel's buffer itself: a long job's
  // output is copied once less.
  template <class Format>
  bool WriteWith(Format&& format) {
    if (!job_ || Failed()) return false;
    format(held_);
    return held_.size() < buffer_ || Flush();
  }
  bool Flush();
  bool Line(const std::string& text) { return Write(text + "\r\n"); }
  // A letter, label or envelope that the bytes written so far complete: it joins the mailing
  // record when they have gone out.
  void Record(Mailing mailing) {
    if (kind_.empty()) kind_ = mailing.what;
    pending_.push_back(std::move(mailing));
    pendingEnds_.push_back(sent_ + held_.size());
    ++mailings_;
  }
  // The bytes written so far end a piece of the job named `name` ("Acme Corporation_Lee"):
  // a file of its own where the destination makes one of each piece (pdfeach:).
  void EndPiece(const std::string& name) {
    if (!SplitsPieces() || !Flush()) return;
    job_->EndPiece(name);
  }
  bool SplitsPieces() const { return job_ && job_->SplitsPieces(); }
  // Where the job goes, for the mailing record.
  const std::string& Where() const { return where_; }

  bool Failed() const { return !failure_.empty(); }
  // What the open job's destination is (printer_ports.h): pages, or a printer fed sheet by sheet.
  bool TakesPages() const { return job_ && job_->TakesPages(); }
  bool FeedsSheets() const { return job_ && job_->FeedsSheets(); }
  // For a job that takes pages: `render` makes them at its end, instead of the byte stream.
  void RenderPagesWith(PageRenderer render, const std::string& media) {
    if (job_) job_->RenderPagesWith(std::move(render), media);
  }
  // After Close: what took the job, when the destination says so (a print queue).
  const std::string& Receipt() const { return receipt_; }
  // After Close: the file the printout is in, when it went to one (pdf:, dir:).
  const std::string& Location() const { return location_; }
  const std::string& Failure() const { return failure_; }
  uint64_t BytesSent() const { return sent_; }
  // The mailings of the job: how many there were, how many are in the record; those that went
  // out but could not be recorded, and why not.
  size_t Mailings() const { return mailings_; }
  const std::string& MailingKind() const { return kind_; }  // "letter", "label", "envelope"
  size_t Recorded() const { return recorded_; }
  const std::vector<Mailing>& Unrecorded() const { return unrecorded_; }
  const std::string& RecordFailure() const { return recordFailure_; }

 private:
  std::unique_ptr<PrinterJob> job_;
  Console* console_ = nullptr;
  size_t buffer_;
  std::string held_;
  std::string failure_;
  std::string receipt_;
  std::string location_;
  std::string where_;
  std::vector<Mailing> pending_;  // their bytes not yet gone out
  // For each: the job's bytes that complete it; 0 for a job laid out as pages.
  std::vector<uint64_t> pendingEnds_;
  std::vector<Mailing> unrecorded_;
  std::string recordFailure_;
  std::string kind_;
  size_t mailings_ = 0;
  size_t recorded_ = 0;
  Dos* dos_ = nullptr;
  uint64_t sent_ = 0;

  // Records the pending mailings that went out: all of them, or those whose bytes are within
  // the first `delivered`. False when the record could not be written.
  bool RecordDelivered(bool all, uint64_t delivered);
};

// Binds the channel to the port of `device` for a job named `what`, and ends it; a job a
// print queue took (queue and job number) or the file a job went to is shown until Return,
// then what went out unrecorded (a failed job shows that with its failure).
bool OpenPrinterChannel(Program& program, PrinterChannel& channel, const std::string& device, const std::string& what);
void ClosePrinterChannel(Program& program, PrinterChannel& channel);

// The list the criteria chose, as the summary sheet and the mailing record name it.
std::string ListName(const Program& program);
// A mailing of `employer` by the job of `channel` ("letter", "label", "envelope"), now.
Mailing MailingNow(Program& program, const PrinterChannel& channel, const EmployerRecord& employer,
                   const std::string& what, const std::string& letter = "");

// Shows in the job's window that printing failed, why and how much was sent (for a job of
// mailings: how many are in the mailing record); waits for Return or Esc. Then the mailings
// that went out unrecorded, if any.
void ReportPrintFailure(Program& program, const PrinterChannel& channel);
// The mailings that went out but are not in the mailing record, each one, and why, in a window
// that scrolls; nothing when there are none.
void ReportUnrecorded(Program& program, const PrinterChannel& channel);

// A job of one piece (the order form, the manual), in the job's window: the ready prompt, the
// printer found, "Printing...", the bytes `piece` makes sent as the job `kind`, the job closed
// and a failure reported.
void PrintOnePiece(Program& program, const std::string& kind, const std::function<std::string()>& piece);

enum class WalkEnd { Completed, Cancelled, WriteFailed, EngineFailed };

struct WalkResult {
  WalkEnd end = WalkEnd::Completed;
  uint16_t engineError = 0;  // with EngineFailed
};

// Visits the records of the open list in company order with a list cursor of its own: the
// range test on the key, then the criteria, locked records skipped when asked; `action` prints one record and returns
// false to end the walk after it. Esc between records suspends. A failed write ends the walk after the record at hand;
// an engine error other than the end of the index ends it as the end would (the job finishes its output, then
// ReportWalkFailure says what happened).
WalkResult PrintWalk(Program& program, PrinterChannel& channel,
                     const std::function<bool(const EmployerRecord&)>& action, bool skipLocked);

// After a job's output: a failed write or an engine error of the walk, shown; nothing for a
// walk that ended well.
void ReportWalkFailure(Program& program, const PrinterChannel& channel, const WalkResult& walk);

}  // namespace vx
