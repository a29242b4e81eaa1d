/*
 * Implements the record browser: a full-screen view of the selection, three employers at a time,
 * read through a ListCursor by a BrowseWindow, with each employer drawn as a seven-row panel at
 * rows 1, 9 and 17. BrowseList loops over four steps: it draws the window, shows the key bar on
 * row 25, reads a key, and then moves the window, locks, edits, adds, removes or finds. After each
 * key it reports any error the walk met, and it stops at Esc or when DrawWindow finds nothing.
 * browseShown_ records whether the full-screen window is open, so that leaving the loop and the
 * destructor close it only once. ViewSearchAdd (main-menu item 1) gets the criteria, runs a
 * Browser either for adding or for browsing, and closes the list once the Browser is gone.
 */
#include "browse/browser.h"

#include "browse/browse_help.h"
#include "employer/mailing_record.h"
#include "employer/mailing_summary.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"

namespace vx {
namespace {

// Screen coordinates start at 1, so this rectangle is the whole 80 by 25 screen.
constexpr Rect kWholeScreen{1, 1, 80, 25};
// The panel attributes: the Other values are for the previous and next panels and the Current
// values for the middle one. The Locked values are used only for the word "Locked".
constexpr uint8_t kOtherPanel = 0x03;
constexpr uint8_t kOtherLocked = 0x83;
constexpr uint8_t kCurrentHeading = 0x0E;
constexpr uint8_t kCurrentLocked = 0x8E;
constexpr uint8_t kCurrentText = 0x0F;
constexpr uint8_t kEmptyPhone = 0x0B;
constexpr uint8_t kKeyBar = 0x4E;
constexpr uint8_t kMarker = 0x74;
constexpr uint8_t kFound = 0x70;  // reverse
// The current employer's mailings stand on its heading row from column 35, at most 33 wide:
// columns 69-80 stay free for an application status beside them.
constexpr int kMailedColumn = 35;
constexpr size_t kMailedWidth = 33;

// Joins the items with a separator byte and pads the result with blanks. BrowseList writes it
// centred on row 25 before each key is read.
std::string KeyBar() {
  std::string bar = "    \x18\x19";
  for (const char* item :
       {"<PgUp>", "<PgDn>", "<Home>", "<End>", "(A)dd", "(R)emove", "(E)dit", "(L)ock", "(U)nlock", "<Esc>"})
    bar += std::string("\x07") + item;
  return bar + "   ";
}

// "P: " and the number, 15 wide; 15 blanks when there is none or it starts with a blank.
std::string PhonePart(const char* label, const std::string& number) {
  // Blanks keep the panel's columns in place. DrawPanel tests the first character for a blank to
  // pick kEmptyPhone.
  if (number.empty() || number[0] == ' ') return std::string(15, ' ');
  return PadToWidth(label + number, 15);
}

// The extended keys that move the window, by scan code.
struct WindowMove {
  uint8_t scanCode;
  void (BrowseWindow::*action)();
};
constexpr WindowMove kWindowMoves[] = {
    {key::kScanDown, &BrowseWindow::Down},   {key::kScanUp, &BrowseWindow::Up},
    {key::kScanHome, &BrowseWindow::Home},   {key::kScanEnd, &BrowseWindow::End},
    {key::kScanPgUp, &BrowseWindow::PageUp}, {key::kScanPgDn, &BrowseWindow::PageDown},
};

// "Mailed 2026-12-13, COVER.LET" for one mailing; "Mailed 3x, 2026-12-14, COVER.LET" for the
// latest of three.
std::string MailedLine(const MailedSoFar& mailed) {
  std::string line = "Mailed ";
  // The count is shown only when it is 2 or more; for example, a count of 3 gives "Mailed 3x, ".
  if (mailed.count > 1) line += std::to_string(mailed.count) + "x, ";
  line += mailed.day + ", " + mailed.letter;
  // Cut to 33 characters, so that from column 35 the line ends at column 67 at the latest.
  return line.substr(0, kMailedWidth);
}

}  // namespace

// For example, "Dr", "Ann", "B" and "Lee" give "Dr. Ann B. Lee". A blank always follows the first
// name, even an empty one. MarkFoundField works out the name columns from this same layout and the
// same 50-column cut.
std::string NameLine(const EmployerRecord& r) {
  std::string line;
  if (!r.Salutation.empty()) line += r.Salutation + ". ";
  line += r.FirstName + " ";
  if (!r.MiddleInitial.empty()) line += r.MiddleInitial + ". ";
  line += r.LastName;
  return line.substr(0, 50);
}

// window_ keeps a reference to cursor_, and the cursor reads through the program's engine, list
// block and criteria.
Browser::Browser(Program& program)
    : form(program),
      program_(program),
      cursor_(program.engine, program.listBlock, program.criteria, ListCursor::Place::ListsPlace),
      window_(cursor_) {}

// Closes the full-screen window when BrowseList was left without closing it, for example when an
// exception passes up from a key wait.
Browser::~Browser() {
  if (browseShown_) HideBrowseWindow();
}

// --- Drawing ---------------------------------------------------------------------------------

void Browser::ShowBrowseWindow() {
  Screen& screen = program_.screen();
  // The separators go on rows 8, 16 and 24. They leave rows 1-7, 9-15 and 17-23 for the panels and
  // row 25 for the key bar.
  screen.OpenWindow(kWholeScreen, WindowStyle{false, attr::kWhite, attr::kFrame, attr::kHeader, ""});
  screen.ClearWindow();
  browseShown_ = true;
  DrawSeparators();
}

void Browser::HideBrowseWindow() {
  program_.screen().CloseWindow();
  browseShown_ = false;
}

void Browser::DrawSeparators() {
  Screen& screen = program_.screen();
  std::string line(80, '\xC4');
  for (int row : {8, 16, 24}) {
    screen.WriteAbs(1, row, line, attr::kLightCyan);
    if (row == 8) screen.WriteAbs(27, row, " \x19 Current Record Below \x19 ", attr::kLightCyan);
  }
}

void Browser::ClearRows(int first, int last) {
  for (int row = first; row <= last; ++row) program_.screen().WriteAbs(1, row, std::string(80, ' '), attr::kWhite);
}

// Writes rows firstRow-1 to firstRow+4. It is called with 3 or 19, which fill the rows of the
// missing previous or next panel.
void Browser::DrawHelp(int firstRow) {
  Screen& screen = program_.screen();
  screen.WriteAbs(25, firstRow, "Arrow \x18\x19 : Scroll ONE Record", attr::kYellow);
  screen.WriteAbs(20, firstRow + 1, "<PgUp>,<PgDn> : Scroll THREE Records", attr::kYellow);
  screen.WriteAbs(21, firstRow + 2, "<Home>,<End> : Beginning or End of List", attr::kYellow);
  screen.WriteAbs(28, firstRow + 3, "<Esc> : Main Menu", attr::kYellow);
  screen.WriteCentred(firstRow + 4, "Middle record is always the current record", attr::kYellow);
  // The find keys, on the free row above the help that was there before them.
  screen.WriteCentred(firstRow - 1, "/,<F3> : Find   N,<F3> : Next   P,<Shift-F3> : Previous", attr::kYellow);
}

void Browser::DrawPanel(const EmployerRecord& r, int row, bool isCurrent) {
  Screen& screen = program_.screen();
  // All seven rows are blanked first, so that a shorter record leaves nothing of the record drawn
  // there before.
  ClearRows(row, row + 6);
  const uint8_t heading = isCurrent ? kCurrentHeading : kOtherPanel;
  const uint8_t text = isCurrent ? kCurrentText : kOtherPanel;
  if (r.IsLocked()) {
    screen.WriteAbs(1, row, "Locked", isCurrent ? kCurrentLocked : kOtherLocked);
    screen.WriteAbs(7, row, " (Non-Printable) Address", heading);
    screen.WriteAbs(1, row + 1, std::string(30, '-'), heading);
  } else {
    screen.WriteAbs(1, row, "Unlocked (Printable) Address  ", heading);
    screen.WriteAbs(1, row + 1, std::string(28, '-') + "  ", heading);
  }
  // Below the heading's free columns, which the mailing line takes.
  if (!HasPostalAddress(r)) screen.WriteAbs(35, row + 1, "No postal address", heading);
  if (isCurrent) {
    // Only the company and the name of the mailing are used, as the key into the mailings. Only
    // the current panel shows them.
    const Mailing whose = MailingOf(r, "", "", "", "", "");
    if (const auto mailed = program_.mailings.Find(whose.company, whose.name))
      screen.WriteAbs(kMailedColumn, row, MailedLine(*mailed), heading);
  }
  screen.WriteAbs(1, row + 2, NameLine(r), text);
  const std::string phone = PhonePart("P: ", r.Phone), fax = PhonePart("F: ", r.Fax);
  screen.WriteAbs(35, row + 2, phone, isCurrent && phone[0] == ' ' ? kEmptyPhone : text);
  screen.WriteAbs(52, row + 2, fax, isCurrent && fax[0] == ' ' ? kEmptyPhone : text);
  screen.WriteAbs(1, row + 3, r.Title, text);
  screen.WriteAbs(35, row + 3, r.Notes1, text);
  screen.WriteAbs(1, row + 4, r.Company, text);
  screen.WriteAbs(35, row + 4, r.Notes2, text);
  screen.WriteAbs(1, row + 5, r.Address1, text);
  screen.WriteAbs(35, row + 5, r.Notes3, text);
  screen.WriteAbs(1, row + 6, r.Address2, text);
  // The found field is written over the plain text afterwards, so the mark stays visible.
  if (isCurrent && foundField_ != FindField::None) MarkFoundField(r, row);
}

void Browser::MarkFoundField(const EmployerRecord& r, int row) {
  Screen& screen = program_.screen();
  // Where the names stand in the name line (NameLine): after the salutation and its ". ", and
  // the last name after the first name's blank and the initial's ". ".
  const size_t first = r.Salutation.empty() ? 0 : r.Salutation.size() + 2;
  // For example, "Dr", "Ann" and "B" give first = 4 and last = 4 + 3 + 1 + 3 = 11, and "Lee"
  // starts at index 11 of "Dr. Ann B. Lee".
  const size_t last = first + r.FirstName.size() + 1 + (r.MiddleInitial.empty() ? 0 : r.MiddleInitial.size() + 2);
  // Writes the text again in kFound from the given column, cut to `most` characters.
  auto mark = [&](int column, int atRow, const std::string& text, size_t most) {
    screen.WriteAbs(column, atRow, text.substr(0, most), kFound);
  };
  constexpr size_t kNameLine = 50;
  switch (foundField_) {
    case FindField::Company:
      mark(1, row + 4, r.Company, r.Company.size());
      break;
    case FindField::FirstName:
      // A name that starts at or past the 50-column cut is not on screen, so nothing is marked.
      // Otherwise the mark is cut where the name line ends.
      if (first < kNameLine) mark(1 + static_cast<int>(first), row + 2, r.FirstName, kNameLine - first);
      break;
    case FindField::LastName:
      if (last < kNameLine) mark(1 + static_cast<int>(last), row + 2, r.LastName, kNameLine - last);
      break;
    case FindField::Title:
      mark(1, row + 3, r.Title, r.Title.size());
      break;
    case FindField::Address1:
      mark(1, row + 5, r.Address1, r.Address1.size());
      break;
    case FindField::Address2:
      mark(1, row + 6, r.Address2, r.Address2.size());
      break;
    case FindField::None:
      break;
  }
}

// Returns false when the user leaves the "no records" message without a record to show; BrowseList
// then ends. On the changeable list, 'A' adds addresses and tries Home again, repeating until a
// record appears or Return is pressed.
bool Browser::DrawWindow() {
  Screen& screen = program_.screen();
  bool result = true;
  if (IsEmptyRecord(window_.Current())) {
    result = false;
    const bool additional = program_.criteria.ListChoice == 2;
    HideBrowseWindow();
    bool found = false;
    while (true) {
      bool add = false;
      {
        // The message window closes at the end of this block, before any add opens its own
        // screens.
        MessageWindow window(screen, Rect{19, 9, 61, additional ? 17 : 16});
        screen.WriteCentred(2, "No records found that meet your", attr::kWhite);
        screen.WriteCentred(3, "search criteria.  Try again.", attr::kWhite);
        screen.WriteCentred(5, additional ? "Hit <Return> to continue," : "Hit <Return> to continue", attr::kYellow);
        if (additional) screen.WriteCentred(6, "or press 'A' to add an address", attr::kYellow);
        screen.GotoWindowStart();
        while (true) {
          // Any key other than Return, or 'A' where it is offered, is ignored.
          const uint8_t k = program_.console.ReadKey();
          if (k == key::kReturn) break;
          if (additional && (k == 'A' || k == 'a')) {
            add = true;
            break;
          }
        }
      }
      if (!add) break;
      // The counts taken before the add would make GoToStart find nothing.
      if (AddAddresses() &&
          static_cast<uint64_t>(program_.criteria.PrintableCount) + program_.criteria.NonPrintableCount == 0)
        program_.criteria.PrintableCount = 1;
      window_.Home();
      ReportWalkFailure();
      if (!IsEmptyRecord(window_.Current())) {
        found = true;
        break;
      }
    }
    result = found;
    // The window is reopened even when nothing was found, so BrowseList's closing HideBrowseWindow
    // always has a window to close.
    ShowBrowseWindow();
  }
  if (IsEmptyRecord(window_.Current())) return result;

  const EmployerRecord& previous = window_.Previous();
  const EmployerRecord& next = window_.Following();
  // With no previous record, the top panel shows the beginning marker and the help (rows 2-7).
  if (IsEmptyRecord(previous)) {
    ClearRows(1, 7);
    screen.WriteCentred(1, " LIST BEGINS HERE ", kMarker);
    DrawHelp(3);
  } else {
    DrawPanel(previous, 1, false);
  }
  DrawPanel(window_.Current(), 9, true);
  if (IsEmptyRecord(next)) {
    ClearRows(17, 23);
    // With both neighbours empty, the help is already at the top, so only the end marker is
    // written, on row 20.
    if (IsEmptyRecord(previous)) {
      screen.WriteCentred(20, " LIST ENDS HERE ", kMarker);
    } else {
      screen.WriteCentred(17, " LIST ENDS HERE ", kMarker);
      DrawHelp(19);
    }
  } else {
    DrawPanel(next, 17, false);
  }
  return true;
}

// --- The loop --------------------------------------------------------------------------------

void Browser::ReportWalkFailure() {
  // TakeWalkFailure resets the stored error, so each error is reported once.
  if (const uint16_t error = window_.TakeWalkFailure()) ReportFailure("The list could not be read to its end.", error);
}

void Browser::BrowseList() {
  const HelpScope help(program_, BrowserHelp());
  Screen& screen = program_.screen();
  Console& console = program_.console;
  program_.mailings.Refresh(program_.dos);  // what was printed since the last opening
  window_.Home();
  ShowBrowseWindow();
  ReportWalkFailure();
  // Stays on row 25 until the first key bar replaces it.
  screen.WriteCentred(25, "Working...", kCurrentLocked);
  uint8_t byte = 0;
  do {
    if (!DrawWindow()) break;
    screen.WriteCentred(25, KeyBar(), kKeyBar);
    screen.SetCursor(1, 25);
    byte = console.ReadKey();
    screen.SetCursor(1, 25);
    screen.WriteAbs(1, 25, std::string(80, ' '), attr::kWhite);
    // A find mark lasts one drawing: it is reset before each action, so only a find that sets it
    // again marks a field.
    foundField_ = FindField::None;
    // A 0 byte starts an extended key, whose moves may walk far through the list; lock and unlock
    // write to the list. These keys show "Working..." while they run.
    if (byte == 0 || byte == 'L' || byte == 'U' || byte == 'l' || byte == 'u')
      screen.WriteCentred(25, "Working...", kCurrentLocked);
    switch (byte) {
      case 'L':
      case 'l':
        SetLock(true);
        break;
      case 'U':
      case 'u':
        SetLock(false);
        break;
      case 'E':
      case 'e':
        EditCurrentRecord();
        break;
      case 'A':
      case 'a':
        AddFromBrowser();
        break;
      case 'R':
      case 'r':
        RemoveCurrentRecord();
        break;
      case kModifyKey:
        // Allows changes even when ViewSearchAdd set the list read-only.
        listModifiable = true;
        break;
      case '/':
        Find();
        break;
      case 'N':
      case 'n':
        FindAgain(true);
        break;
      case 'P':
      case 'p':
        FindAgain(false);
        break;
      case 0:
        // The second byte of an extended key is its scan code. It is looked up in kWindowMoves,
        // and F3 or Shift-F3 repeats the find forward or backward.
        byte = console.ReadKey();
        for (const WindowMove& move : kWindowMoves)
          if (move.scanCode == byte) (window_.*move.action)();
        if (byte == key::kScanF3) FindAgain(true);
        if (byte == key::kScanShiftF3) FindAgain(false);
        break;
      default:
        break;
    }
    ReportWalkFailure();
  } while (byte != key::kEsc);
  if (browseShown_) HideBrowseWindow();
}

// Wraps the error and its cause with the chosen list block, and adds the engine's refusal through
// WithRefusal before reporting.
void Browser::ReportFailure(const char* what, uint16_t error, uint16_t cause) {
  ReportListFailure(program_,
                    WithRefusal(ListFailure{what, error, false, ChosenListBlock(program_), cause}, program_.engine));
}

// --- Main-menu item 1 ------------------------------------------------------------------------

void ViewSearchAdd(Program& program) {
  Screen& screen = program.screen();
  screen.SetCursorShape(CursorShape::Hidden);
  // Returns without browsing when the criteria screen is left.
  if (!GetSearchCriteria(program, " To VIEW/SEARCH/ADD Employers ", AddMode::Offered)) return;
  screen.WriteCentred(12, " Working...", attr::kBlinkWhite);
  {
    // The block ends the Browser, which closes its window, before CloseListAndBlocks runs.
    Browser browser(program);
    // Only list choice 2 can be changed from the start. Mode 2 on that list skips browsing and
    // goes straight to adding.
    browser.listModifiable = program.criteria.ListChoice == 2;
    if (program.criteria.ListChoice == 2 && program.criteria.Mode == 2)
      browser.AddAddresses();
    else
      browser.BrowseList();
  }
  CloseListAndBlocks(program);
}

}  // namespace vx
