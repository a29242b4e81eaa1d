/*
 * Prints one personalised letter for each matching employer of the chosen list. LetterJob::Run
 * goes through the letter-file window, the search criteria, the printing-options window and the
 * ready check, and each window replaces the one before. Print then opens a printer channel and
 * drives PrintWalk with a callback for each employer. The callback writes the letter and queues
 * its mailing through PrintOneLetter. On a printer fed sheet by sheet it also flushes and pauses,
 * once after the first letter for continuous paper or after every letter for single sheets. A
 * summary sheet follows when anything was printed and no write failed, then the channel is closed
 * and failures are shown; LetterJob's destructor does the cleanup on every early return.
 */
#include "print/letters.h"

#include "employer/employer.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "print/letter_preview.h"
#include "print/letter_setup.h"
#include "print/print_control.h"
#include "print/print_help.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

// Columns 15-65, rows 7-18; ShowJobScreen counts its rows inside this window.
constexpr Rect kJobWindow{15, 7, 65, 18};

// Taken once, after the first letter on continuous paper: Return goes on, Esc returns false, which
// ends the walk after this letter.
bool PauseAfterFirstLetter(Program& program, int printed) {
  ShowJobScreen(program.screen(), {{1, "PRINTED " + std::to_string(printed) + " LETTER(S)", attr::kYellow},
                                   {3, "PAUSING TO CONFIRM EVERYTHING O.K.", attr::kYellow},
                                   {5, "Read  the  first letter  without", attr::kWhite},
                                   {6, "disturbing any printer-settings.", attr::kWhite},
                                   {7, "Will not pause again  till done.", attr::kWhite},
                                   {10, "Hit <Return> to continue, else <Esc>", attr::kYellow}});
  return WaitForReturnOrEsc(program.console, WaitCursor::WhereItIs) == WaitResult::Return;
}

// For single sheets, shown after every letter: Return goes on to the next sheet, Esc ends the
// walk.
bool WaitForNewSheet(Program& program, int printed) {
  ShowJobScreen(program.screen(), {{3, "PRINTED " + std::to_string(printed) + " LETTER(S)", attr::kWhite},
                                   {5, "INSERT AND ALIGN NEW PAGE IN PRINTER.", attr::kWhite},
                                   {8, "Hit <Return> to Continue", attr::kYellow}});
  return WaitForReturnOrEsc(program.console, WaitCursor::WhereItIs) == WaitResult::Return;
}

// One letter for the employer in hand, for the mailing record too: false when the printer did
// not take it. `run`: what the run keeps from letter to letter; `name`, the letter file's.
bool PrintOneLetter(Program& program, PrinterChannel& channel, const LetterSettings& letter,
                    const EmployerRecord& employer, LetterRun& run, const std::string& name) {
  // AppendLetter formats straight into the channel's buffer; false means the channel could not
  // take it, and PrintWalk then sees Failed() and ends as WriteFailed.
  if (!channel.WriteWith([&](std::string& out) { AppendLetter(letter, employer, out, run); })) return false;
  // Where the destination makes a file of each piece, every letter closes its own piece, named
  // from the trimmed company and last name, e.g. "Acme_Lee".
  if (channel.SplitsPieces())
    channel.EndPiece(TrimTrailingBlanks(employer.Company) + "_" + TrimTrailingBlanks(employer.LastName));
  // Recorded after the letter's bytes, so the mailing's end offset covers the whole letter and it
  // joins the record only once those bytes have gone out.
  channel.Record(MailingNow(program, channel, employer, "letter", name));
  return true;
}

// A separate piece named "summary", written after the walk with the count of letters printed.
void PrintSummarySheet(Program& program, PrinterChannel& channel, const LetterSettings& letter, int printed) {
  ShowJobScreen(program.screen(),
                {{4, "Printing summary sheet...", attr::kBlinkWhite}, {6, "Please wait", attr::kYellow}});
  channel.Write(SummarySheet(letter, program.criteria, printed));
  channel.EndPiece("summary");
}

// The window of each step, one at a time; the list closed at the end whatever happened.
class LetterJob {
 public:
  // window_ is built from screen_, so screen_ must stay declared before window_, as it is.
  explicit LetterJob(Program& program) : program_(program), screen_(program.screen()), window_(screen_) {}
  // Runs on every exit from Run: the open window is closed, and the list and its blocks too once
  // GetSearchCriteria has succeeded.
  ~LetterJob() {
    window_.Close();
    if (listOpened_) CloseListAndBlocks(program_);
  }
  void Run();

 private:
  void Print(const std::string& device);

  Program& program_;
  Screen& screen_;
  JobWindow window_;
  LetterSettings letter_;
  bool listOpened_ = false;
};

void LetterJob::Print(const std::string& device) {
  ShowPrinting(program_);
  PrinterChannel channel;
  // Nothing went out, so only the failure is shown; the channel's destructor has no job to close.
  if (!OpenPrinterChannel(program_, channel, device, "letters")) {
    ReportPrintFailure(program_, channel);
    return;
  }
  int printed = 0;
  // Cleared the first time the pause after the first letter is taken, so continuous paper pauses
  // only once.
  bool firstPausePending = true;
  LetterRun run(letter_);
  // The letter file's name without its directory, e.g. "/letters/cover.txt" gives "cover.txt"; a
  // path without '/' is used whole.
  const size_t slash = letter_.pathName.find_last_of('/');
  const std::string name = slash == std::string::npos ? letter_.pathName : letter_.pathName.substr(slash + 1);
  // The final true makes the walk skip locked records.
  const WalkResult walk = PrintWalk(
      program_, channel,
      [&](const EmployerRecord& employer) {
        if (!PrintOneLetter(program_, channel, letter_, employer, run, name)) return false;
        ++printed;
        // Only a printer fed sheet by sheet pauses for paper: a file or a page has no sheet.
        if (!channel.FeedsSheets()) return true;
        bool go = true;
        // A pause shows what the printer has: everything so far goes out first.
        const bool pause = letter_.form == FormType::SingleSheets || firstPausePending;
        // A failed flush ends the walk; PrintWalk then finds the channel failed and returns
        // WriteFailed.
        if (pause && !channel.Flush()) return false;
        if (letter_.form == FormType::SingleSheets) {
          go = WaitForNewSheet(program_, printed);
        } else if (firstPausePending) {
          firstPausePending = false;
          go = PauseAfterFirstLetter(program_, printed);
        }
        // Puts "Printing..." back over the pause screen before the walk goes on.
        if (go) ShowPrinting(program_);
        return go;
      },
      true);
  // After a failed write the summary is not attempted: the printer takes nothing more.
  if (printed > 0 && !channel.Failed() && walk.end != WalkEnd::WriteFailed)
    PrintSummarySheet(program_, channel, letter_, printed);
  // Closed before reporting, so the failure screen includes what Close found and the queue receipt
  // or file is shown first.
  ClosePrinterChannel(program_, channel);
  // Shows the print failure or an engine error of the walk; a completed or cancelled walk shows
  // nothing.
  ReportWalkFailure(program_, channel, walk);
}

void LetterJob::Run() {
  window_.Show(Rect{4, 7, 77, 18});
  screen_.SetCursorShape(CursorShape::Hidden);
  if (!ChooseLetterFile(program_, letter_)) return;
  window_.Close();
  if (!GetSearchCriteria(program_, " To PRINT LETTERS to Employers on the List ", AddMode::NotOffered)) return;
  listOpened_ = true;
  // No printable employers: the destructor still closes the list opened just above.
  if (program_.criteria.PrintableCount == 0) return;
  window_.Show(Rect{4, 3, 76, 23}, " Select Printing Options ");
  if (!EditPrintingOptions(program_, letter_)) return;
  window_.Show(kJobWindow);
  screen_.SetCursorShape(CursorShape::Hidden);
  if (!ConfirmLettersReady(program_, letter_)) return;
  // The ports are searched only after the user has confirmed the letters are ready.
  const std::string device = FindPrinter(program_);
  if (device.empty()) {
    ReportNoPrinter(program_);
    return;
  }
  Print(device);
}

}  // namespace

// The temporary LetterJob is destroyed at the end of the statement, closing its window and list
// while LettersHelp is still in force.
void PrintLetters(Program& program) {
  const HelpScope help(program, LettersHelp());
  LetterJob(program).Run();
}

}  // namespace vx
