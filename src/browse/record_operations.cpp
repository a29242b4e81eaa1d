// Adding, editing, removing, locking and unlocking employers from the browser. Every change
// goes through the engine record first, key second, and every engine call's status is looked
// at: a failure is shown (error, meaning, and the repair command where the list may now
// disagree with itself), never indexes a record that was not stored, never leaves a new
// record without its key, and the window is then rebuilt from the list as it stands.
#include <cctype>

#include "browse/browser.h"
#include "employer/employer_list.h"
#include "screen/prompt.h"
#include "store/errors.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

// The window that both the add form and the edit form run in.
constexpr Rect kEditWindow{4, 3, 76, 22};
// Adding stops before any form opens when the free space the DOS layer reports is below this
// value.
constexpr uint64_t kLeastFreeSpace = 2500;

// StateNumber is set only when StateNumberOf gives a non-zero number for State; on 0 the record
// keeps whatever StateNumber it already had.
void SetStateNumber(EmployerRecord& record) {
  const int number = StateNumberOf(record.State);
  if (number != 0) record.StateNumber = static_cast<uint16_t>(number);
}

// An add form left as it opened: nothing but the job functions it presets.
bool NothingTyped(const EmployerRecord& record) {
  // The preset job functions are cleared on a copy, so a form whose only content is the preset
  // counts as empty; a form whose job functions were changed from the preset is not empty, even
  // with nothing else typed.
  EmployerRecord typed = record;
  if (typed.JobFunctions == kAllJobFunctions) typed.JobFunctions.clear();
  return IsEmptyRecord(typed);
}

}  // namespace

// Returns true at once when listModifiable is set; otherwise it explains and waits for Return
// before returning false, so every caller leaves without touching the engine.
bool Browser::ModificationAllowed() {
  if (listModifiable) return true;
  Screen& screen = program_.screen();
  {
    MessageWindow window(screen, Rect{19, 6, 61, 18});
    const char* lines[] = {"You may not modify the Corvanta",
                           "List.  If you wish to",
                           "create your own list, please return",
                           "to the Main Menu, select option #1,",
                           "and choose the Additional List.",
                           "You can Add/Remove/Edit records in",
                           "the Additional List"};
    // One line per row from row 2: the seven lines take rows 2 to 8, which leaves row 10 free for
    // the Return line.
    int row = 2;
    for (const char* line : lines) screen.WriteCentred(row++, line, attr::kLightCyan);
    screen.WriteCentred(10, "Hit <Return> to Continue", attr::kYellow);
    Beep(program_.console, 2);
    WaitForReturn(program_.console);
  }
  return false;
}

void Browser::SayANameIsNeeded() {
  Screen& screen = program_.screen();
  MessageWindow window(screen, Rect{20, 9, 60, 15});
  screen.WriteCentred(2, "An employer needs a Company,", attr::kLightCyan);
  screen.WriteCentred(3, "a First Name or a Last Name.", attr::kLightCyan);
  screen.WriteCentred(5, "Hit <Return> to Continue", attr::kYellow);
  Beep(program_.console, 2);
  WaitForReturn(program_.console);
}

// Asks until the answer is exactly Y or N; the prompt starts from N, so keeping it keeps the
// record.
bool Browser::ConfirmRemoval() {
  Screen& screen = program_.screen();
  MessageWindow window(screen, Rect{30, 10, 80, 14});
  Beep(program_.console, 2);
  std::string answer;
  do {
    const PromptResult typed = RunPrompt(program_.console, 33, 12, "Do you really want to delete this record? ", "!", 1,
                                         "N", program_.colours.entry);
    answer = typed.value;
    // Upper-casing lets y and n count as Y and N.
    for (char& ch : answer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  } while (answer != "Y" && answer != "N");
  return answer == "Y";
}

// Does nothing on an empty window. Otherwise the window shows the new lock before the write, so
// after a failed write Rebuild puts back what the list holds.
void Browser::SetLock(bool locked) {
  if (IsEmptyRecord(window_.Current())) return;
  EmployerRecord record = window_.Current();
  record.Locked = locked ? 1 : 0;
  window_.SetCurrent(record);
  // Only the record is written here; no index entry is touched.
  program_.engine.WriteRecord(program_.listBlock, cursor_.RecordNumber(), EncodeEmployer(record));
  if (!program_.engine.EngineOk) {
    ReportFailure("The lock could not be written.", program_.engine.EngineError);
    window_.Rebuild();
  }
}

// True when at least one employer was stored during this call, even if a later add then failed.
bool Browser::AddAddresses() {
  bool result = false;
  SearchCriteria& c = program_.criteria;
  if (c.ListChoice == 2) {
    c.SearchOption = 1;
    c.Region = 1;
    c.JobFunction = 1;
    c.StartCompany = "A";
    c.EndCompany = "Z";
  }
  form.mode = FormMode::Adding;
  Screen& screen = program_.screen();
  MessageWindow window(screen, kEditWindow, " Adding Record ");
  const auto space = program_.dos.FreeSpace();
  // A free-space query that fails counts as too little space, so no form opens.
  if (!space.ok() || space.value < kLeastFreeSpace) {
    screen.WriteCentred(2, " Warning!! ", attr::kYellow);
    screen.WriteCentred(4, "There is not enough space available on this", attr::kWhite);
    screen.WriteCentred(5, "disk to add additional addresses.  If you", attr::kWhite);
    screen.WriteCentred(6, "wish to enter more addresses, you must format", attr::kWhite);
    screen.WriteCentred(7, "another diskette and create another file.", attr::kWhite);
    screen.WriteCentred(10, "Hit <Return> to continue", attr::kYellow);
    WaitForReturn(program_.console);
    return false;
  }
  EmployerRecord& record = form.record;
  FormExit exit;
  // Each pass clears the form and presets every job function. The loop only ends on Cancelled, so
  // after each stored employer a fresh form opens, and Done on an untouched form just starts a new
  // pass.
  do {
    screen.ClearWindow();
    form.WritePromptLines();
    ClearEmployer(record);
    record.JobFunctions = std::string(kAllJobFunctions);
    form.ShowFieldMarks();
    exit = form.RunEntryForm();
    // Done with something typed but no name shows the message and reruns the form with its
    // contents kept; leaving the form any other way falls through to the check below.
    while (exit == FormExit::Done && !NothingTyped(record) && !HasName(record)) {
      SayANameIsNeeded();
      exit = form.RunEntryForm();
    }
    // A form left without Done, or an untouched one, is never stored.
    if (exit != FormExit::Done || NothingTyped(record)) continue;
    SetStateNumber(record);
    int32_t number = 0;
    const ListResult added = AddEmployer(program_.engine, program_.listBlock, record, number);
    // A failed add ends the whole adding session, not just this form.
    if (!added.ok()) {
      ReportFailure("The address could not be added.", added.error, added.cause);
      break;
    }
    result = true;
  } while (exit != FormExit::Cancelled);
  return result;
}

// AfterAdd runs whether or not anything was stored.
void Browser::AddFromBrowser() {
  if (!ModificationAllowed()) return;
  program_.screen().ClearWindow();
  HideBrowseWindow();
  AddAddresses();
  ShowBrowseWindow();
  window_.AfterAdd();
}

void Browser::EditCurrentRecord() {
  if (!ModificationAllowed() || IsEmptyRecord(window_.Current())) return;
  form.mode = FormMode::Editing;
  HideBrowseWindow();
  {
    Screen& screen = program_.screen();
    MessageWindow window(screen, kEditWindow, " Editing Record ");
    EmployerRecord& record = form.record;
    record = window_.Current();
    // old keeps the record as it stood before editing: ChangeEmployer gets both versions, and the
    // window is told whether their company keys differ.
    const EmployerRecord old = record;
    form.WritePromptLines();
    form.ShowFieldMarks();
    // Esc does not end editing, nor does F10 while the employer has no name.
    while (form.RunEntryForm() != FormExit::Done || !HasName(record)) {
      if (!HasName(record)) SayANameIsNeeded();
    }
    SetStateNumber(record);
    const int32_t number = cursor_.RecordNumber();
    const ListResult changed = ChangeEmployer(program_.engine, program_.listBlock, number, old, record);
    // now becomes the edited record only when it was stored. After a failure it is read back from
    // the list, and if that read also fails, the window keeps its own record.
    EmployerRecord now = window_.Current();
    if (changed.ok()) {
      now = record;
    } else {
      ReportFailure("The changes could not be stored.", changed.error, changed.cause);
      // Whatever the list now holds for the record is what the window shows.
      EmployerBytes bytes{};
      program_.engine.ReadRecord(program_.listBlock, number, bytes);
      if (program_.engine.EngineOk) now = DecodeEmployer(bytes);
    }
    // The flag is set when old and now have different company keys, and always after a failed
    // change, whatever the keys.
    window_.AfterEdit(now, CompanyKey(old, kCompanyIndex) != CompanyKey(now, kCompanyIndex) || !changed.ok());
    screen.ClearWindow();
  }
  ShowBrowseWindow();
}

void Browser::RemoveCurrentRecord() {
  // The checks run in order: an empty window returns before ModificationAllowed can show its
  // message, and the question is asked only when changes are allowed.
  if (IsEmptyRecord(window_.Current()) || !ModificationAllowed() || !ConfirmRemoval()) return;
  const ListResult removed =
      RemoveEmployer(program_.engine, program_.listBlock, cursor_.RecordNumber(), window_.Current());
  // After a failure the window is rebuilt from the list rather than told of a removal.
  if (!removed.ok()) {
    ReportFailure("The address could not be removed.", removed.error, removed.cause);
    window_.Rebuild();
    return;
  }
  window_.AfterRemoval();
}

}  // namespace vx
