// Adding, editing, removing, locking and unlocking employers from the browser. Every change
// goes through the engine record first, key second, and every engine call's status is looked
// at: a failure is shown (error, meaning, and the repair command where the list may now
// disagree with itself), never indexes a record that was not stored, never leaves a new
// record without its key, and the window is then rebuilt from the list as it stands.
#include "browse/browser.h"

#include <cctype>

#include "employer/employer_list.h"
#include "screen/prompt.h"
#include "store/errors.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr Rect kEditWindow{4, 3, 76, 22};
constexpr uint64_t kLeastFreeSpace = 2500;

void SetStateNumber(EmployerRecord& record) {
  const int number = StateNumberOf(record.State);
  if (number != 0) record.StateNumber = static_cast<uint16_t>(number);
}

// An add form left as it opened: nothing but the job functions it presets.
bool NothingTyped(const EmployerRecord& record) {
  EmployerRecord typed = record;
  if (typed.JobFunctions == kAllJobFunctions) typed.JobFunctions.clear();
  return IsEmptyRecord(typed);
}

}  // namespace

bool Browser::ModificationAllowed() {
  if (listModifiable) return true;
  Screen& screen = program_.screen();
  {
    MessageWindow window(screen, Rect{19, 6, 61, 18});
    const char* lines[] = {"You may not modify the Corvanta",     "List.  If you wish to",
                           "create your own list, please return", "to the Main Menu, select option #1,",
                           "and choose the Additional List.",     "You can Add/Remove/Edit records in",
                           "the Additional List"};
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

bool Browser::ConfirmRemoval() {
  Screen& screen = program_.screen();
  MessageWindow window(screen, Rect{30, 10, 80, 14});
  Beep(program_.console, 2);
  std::string answer;
  do {
    const PromptResult typed = RunPrompt(program_.console, 33, 12, "Do you really want to delete this record? ", "!", 1,
                                         "N", program_.colours.entry);
    answer = typed.value;
    for (char& ch : answer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  } while (answer != "Y" && answer != "N");
  return answer == "Y";
}

void Browser::SetLock(bool locked) {
  if (IsEmptyRecord(current)) return;
  current.Locked = locked ? 1 : 0;
  program_.engine.WriteRecord(program_.listBlock, program_.currentRecordNumber, EncodeEmployer(current));
  if (!program_.engine.EngineOk) {
    ReportFailure("The lock could not be written.", program_.engine.EngineError);
    Rebuild();
  }
}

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
  EmployerRecord& record = program_.workingRecord;
  FormExit exit;
  do {
    screen.ClearWindow();
    form.WritePromptLines();
    ClearEmployer(record);
    record.JobFunctions = std::string(kAllJobFunctions);
    form.ShowFieldMarks();
    exit = form.RunEntryForm();
    while (exit == FormExit::Done && !NothingTyped(record) && !HasName(record)) {
      SayANameIsNeeded();
      exit = form.RunEntryForm();
    }
    if (exit != FormExit::Done || NothingTyped(record)) continue;
    SetStateNumber(record);
    const ListResult added = AddEmployer(program_.engine, program_.listBlock, record, program_.currentRecordNumber);
    program_.currentKey = CompanyKey(record, kCompanyIndex);
    if (!added.ok()) {
      ReportFailure("The address could not be added.", added.error, added.cause);
      break;
    }
    result = true;
  } while (exit != FormExit::Cancelled);
  return result;
}

void Browser::AddFromBrowser() {
  if (!ModificationAllowed()) return;
  program_.screen().ClearWindow();
  const int32_t remembered = program_.currentRecordNumber;
  HideBrowseWindow();
  AddAddresses();
  ShowBrowseWindow();
  // The window rebuilt around the record that was current, with the neighbours it now has.
  program_.currentKey = CompanyKey(current, kCompanyIndex);
  program_.currentRecordNumber = remembered;
  program_.engine.LocateKey(program_.listBlock, kCompanyIndex, program_.currentRecordNumber, program_.currentKey, 0);
  ScrollUp();
  ScrollDown();
}

void Browser::EditCurrentRecord() {
  if (!ModificationAllowed() || IsEmptyRecord(current)) return;
  form.mode = FormMode::Editing;
  HideBrowseWindow();
  {
    Screen& screen = program_.screen();
    MessageWindow window(screen, kEditWindow, " Editing Record ");
    EmployerRecord& record = program_.workingRecord;
    record = current;
    const EmployerRecord old = current;
    form.WritePromptLines();
    form.ShowFieldMarks();
    // Esc does not end editing, nor does F10 while the employer has no name.
    while (form.RunEntryForm() != FormExit::Done || !HasName(record)) {
      if (!HasName(record)) SayANameIsNeeded();
    }
    SetStateNumber(record);
    const ListResult changed = ChangeEmployer(program_.engine, program_.listBlock, program_.currentRecordNumber, old, record);
    if (changed.ok()) {
      current = record;
    } else {
      ReportFailure("The changes could not be stored.", changed.error, changed.cause);
      // Whatever the list now holds for the record is what the window shows.
      EmployerBytes bytes{};
      program_.engine.ReadRecord(program_.listBlock, program_.currentRecordNumber, bytes);
      if (program_.engine.EngineOk) current = DecodeEmployer(bytes);
    }
    program_.currentKey = CompanyKey(current, kCompanyIndex);
    if (CompanyKey(old, kCompanyIndex) != program_.currentKey || !changed.ok()) {
      program_.engine.LocateKey(program_.listBlock, kCompanyIndex, program_.currentRecordNumber, program_.currentKey, 0);
      PreviousMatching(previous);
      if (!program_.criteria.PastRange) NextMatching(current);
      NextMatching(next);
      if (!program_.criteria.PastRange) PreviousMatching(current);
    }
    program_.engine.LocateKey(program_.listBlock, kCompanyIndex, program_.currentRecordNumber, program_.currentKey, 0);
    screen.ClearWindow();
  }
  ShowBrowseWindow();
}

void Browser::RemoveCurrentRecord() {
  if (IsEmptyRecord(current) || !ModificationAllowed() || !ConfirmRemoval()) return;
  const ListResult removed = RemoveEmployer(program_.engine, program_.listBlock, program_.currentRecordNumber, current);
  if (!removed.ok()) {
    ReportFailure("The address could not be removed.", removed.error, removed.cause);
    Rebuild();
    return;
  }
  ClearEmployer(current);
  ScrollDown();
  ScrollUp();
  ScrollUp();
  ScrollDown();
}

}  // namespace vx
