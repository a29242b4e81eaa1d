/*
 * Builds the entry form's fifteen fields over its own record and runs them. The salutation,
 * job-function and state checks never refuse a value: a value they accept passes, and any other
 * opens a pick list whose choice is written back through the field's text. The prompt lines are
 * cleared while a list is open and redrawn afterwards. The field exit hook and ShowFieldMarks draw
 * the marks that follow the salutation, the middle initial and the state. The Field numbers below
 * must match the order of the AddText calls in the constructor.
 */
#include "browse/entry_form.h"

#include <algorithm>
#include <array>

#include "browse/browse_help.h"
#include "screen/pick_list.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

// The form area: columns 6-74, rows 4-20 (no frame of its own). Places below are absolute
// screen positions, turned into the area's own by Place().
constexpr Rect kFormArea{6, 4, 74, 20};
constexpr int kInsideWidth = 71;  // of the edit and add windows: columns 5-75

// Turns absolute screen positions into the area's own. For example, the prompt at column 6, row 4
// becomes 6-6+1 = 1 and 4-4+1 = 1, and the default field column 25 becomes 20. The field always
// shares the prompt's row.
FieldPlace Place(const char* prompt, int promptCol, int row, int col = 25) {
  return FieldPlace{prompt, promptCol - kFormArea.left + 1, row - kFormArea.top + 1, col - kFormArea.left + 1,
                    row - kFormArea.top + 1};
}

// Thirty-one characters, the same capacity find_text gives the title, company and address fields.
const std::string kTitlePicture = "!" + std::string(30, 'X');
const std::string kNotesPicture(46, 'X');

std::string ArrowsToSelect(const char* tail) { return std::string("Use arrow keys \x18\x19") + tail; }

std::string Trimmed(const std::string& text) { return TrimTrailingBlanks(text); }

// Indices are positions in the constructor's AddText order: Phone is the ninth field (8) and State
// the fifteenth (14). A field added or moved above one of these shifts its number.
enum Field { kSalutation = 0, kMiddleInitial = 2, kPhone = 8, kFax = 9, kJobFunctions = 13, kState = 14 };

}  // namespace

EntryForm::EntryForm(Program& program) : program_(program) {
  EmployerRecord& r = record;
  // The form ends on the keys the program lists in formDoneKeys.
  form_ = std::make_unique<Form>(program.console, kFormArea, program.colours.entry, program.formDoneKeys);
  form_->AddText(Place("Salutation:", 6, 4), "!X", r.Salutation);
  form_->AddText(Place("First Name:", 6, 5), "!XXXXXXXXX", r.FirstName);
  form_->AddText(Place("Middle Initial:", 6, 6), "!", r.MiddleInitial);
  form_->AddText(Place("Last Name:", 6, 7), "!XXXXXXXXXXXX", r.LastName);
  form_->AddText(Place("Title:", 6, 8), kTitlePicture, r.Title);
  form_->AddText(Place("Company:", 6, 9), kTitlePicture, r.Company);
  form_->AddText(Place("Address 1:", 6, 10), kTitlePicture, r.Address1);
  form_->AddText(Place("Address 2:", 6, 11), kTitlePicture, r.Address2);
  form_->AddText(Place("Phone:", 6, 12), "999-999-9999", r.Phone);
  form_->AddText(Place("Fax:", 6, 13), "999-999-9999", r.Fax);
  form_->AddText(Place("Notes:", 6, 14), kNotesPicture, r.Notes1);
  form_->AddText(Place("", 6, 15), kNotesPicture, r.Notes2);
  form_->AddText(Place("", 6, 16), kNotesPicture, r.Notes3);
  form_->AddText(Place("Job Functions:", 6, 17), "!!!!!!!!!!", r.JobFunctions);
  form_->AddText(Place("State:", 6, 18), "!!", r.State);
  form_->SetCheck(kSalutation, [this](std::string& text) { return SalutationCheck(text); });
  form_->SetCheck(kJobFunctions, [this](std::string& text) { return JobFunctionCheck(text); });
  form_->SetCheck(kState, [this](std::string& text) { return StateCheck(text); });
  form_->SetClearOnFirstChar(kJobFunctions, true);
  // "(617) 555-0183" typed or pasted is 617-555-0183, not "617- 55-5018".
  form_->SetTelephone(kPhone);
  form_->SetTelephone(kFax);
  // Called as the form leaves any field; FieldExitHook itself reacts only to the salutation and
  // the middle initial.
  form_->SetFieldExitHook([this](int field) { FieldExitHook(field); });
}

EntryForm::~EntryForm() = default;

// Always starts on the salutation, and the entry form's help applies only while the form runs.
FormExit EntryForm::RunEntryForm() {
  const HelpScope help(program_, EntryFormHelp());
  form_->SetCurrentField(0);
  form_->Draw();
  return form_->Run();
}

// These marks are otherwise drawn only as the form leaves those fields, so a record put on the
// form needs them drawn once here.
void EntryForm::ShowFieldMarks() {
  FieldExitHook(kSalutation);
  FieldExitHook(kMiddleInitial);
  Screen& screen = program_.screen();
  // Column 27 follows the two state characters at columns 25-26, so the state "OT" reads "OTHER".
  screen.WriteAbs(27, 18, record.State == "OT" ? "HER" : "   ", program_.colours.entry.field);
}

void EntryForm::FieldExitHook(int field) {
  Screen& screen = program_.screen();
  const EmployerRecord& r = record;
  if (field == kSalutation)
    screen.WriteAbs(27, 4, Trimmed(r.Salutation).empty() ? " " : ".", program_.colours.entry.field);
  if (field == kMiddleInitial)
    screen.WriteAbs(26, 6, Trimmed(r.MiddleInitial).empty() ? " " : ".", program_.colours.entry.field);
}

void EntryForm::WritePromptLines() {
  Screen& screen = program_.screen();
  if (mode == FormMode::Adding) {
    screen.WriteCentred(17, "Press <F10> to Add This Address,", attr::kYellow);
    screen.WriteCentred(18, "or <Esc> when done", attr::kYellow);
  } else {
    screen.WriteCentred(17, "Press <F10> when done", attr::kYellow);
  }
}

void EntryForm::ClearPromptLines() {
  Screen& screen = program_.screen();
  screen.WriteAt(1, 17, std::string(kInsideWidth, ' '), attr::kWhite);
  // Only Adding writes a second prompt line, so only then is row 18 blanked.
  if (mode == FormMode::Adding) screen.WriteAt(1, 18, std::string(kInsideWidth, ' '), attr::kWhite);
}

void EntryForm::RestorePromptLines(bool salutationWording) {
  // After a salutation pick while adding, row 18 offers Esc to ignore or quit instead of the usual
  // wording.
  if (salutationWording && mode == FormMode::Adding) {
    Screen& screen = program_.screen();
    screen.WriteCentred(17, "Press <F10> to Add this Address,", attr::kYellow);
    screen.WriteCentred(18, "or <Esc> to ignore or Quit", attr::kYellow);
    return;
  }
  WritePromptLines();
}

bool EntryForm::SalutationCheck(std::string& text) {
  std::string t = Trimmed(text);
  std::string compared = t;
  // Only the second letter is lowered before the value is compared with the list, so "MS" is
  // compared as "Ms". The first letter and the stored text stay as typed.
  if (compared.size() >= 2 && compared[1] >= 'A' && compared[1] <= 'Z')
    compared[1] = static_cast<char>(compared[1] - 'A' + 'a');
  if (t.empty() || std::find(Salutations.begin(), Salutations.end(), compared) != Salutations.end()) return true;

  Screen& screen = program_.screen();
  ClearPromptLines();
  const std::string instruction = ArrowsToSelect(" to select");
  screen.WriteAt(38, 3, instruction, attr::kYellow);
  PickListLayout list;
  list.left = 30;
  list.top = 4;
  list.right = 38;
  list.maxBottom = 15;
  // The extra last entry is " None", which leaves the salutation empty.
  list.count = kSalutationCount + 1;
  list.itemText = [](int entry) {
    return entry <= kSalutationCount ? " " + std::string(Salutations[static_cast<size_t>(entry - 1)])
                                     : std::string(" None");
  };
  const PickResult picked = RunPickList(program_.console, list, program_.colours.pick);
  screen.WriteAt(38, 3, std::string(instruction.size(), ' '), attr::kWhite);
  RestorePromptLines(true);
  const int entry = picked.entry < 1 ? 1 : picked.entry;  // a list that could not be shown: the first
  text = entry <= kSalutationCount ? std::string(Salutations[static_cast<size_t>(entry - 1)]) : std::string();
  return true;
}

bool EntryForm::JobFunctionCheck(std::string& text) {
  std::string t = Trimmed(text);
  // An empty field is not accepted: it opens the list like a code that is not known.
  if (!t.empty() && t.find_first_not_of(kAllJobFunctions) == std::string::npos) {
    text = t;
    return true;
  }
  Screen& screen = program_.screen();
  ClearPromptLines();
  const std::string arrows = ArrowsToSelect(" and <Return>");
  screen.WriteAt(36, 15, arrows, attr::kYellow);
  screen.WriteAt(38, 16, "to toggle select/de-select.", attr::kYellow);
  screen.WriteAt(41, 17, "Press <Esc> when done", attr::kYellow);
  // What was typed stays in its order until the first toggle; only codes are kept.
  std::erase_if(t, [](char c) { return kAllJobFunctions.find(c) == std::string_view::npos; });
  std::array<bool, kJobFunctionCount> selected{};
  for (int j = 0; j < kJobFunctionCount; ++j)
    selected[static_cast<size_t>(j)] = t.find(JobFunctionCodes[static_cast<size_t>(j)]) != std::string::npos;
  auto codes = [&] {
    std::string s;
    for (int j = 0; j < kJobFunctionCount; ++j)
      if (selected[static_cast<size_t>(j)]) s.push_back(JobFunctionCodes[static_cast<size_t>(j)]);
    return s;
  };
  // Each Return toggles the highlighted function, and the list reopens where it was. Esc ends the
  // loop only once at least one function is selected, so the field is never left empty.
  int highlighted = 1;
  while (true) {
    screen.WriteAt(21, 14, PadToWidth(t, 10), program_.colours.entry.field);
    PickListLayout list;
    list.left = 40;
    list.top = 5;
    list.right = 68;
    list.maxBottom = 19;
    list.header = " Select Job Functions ";
    list.count = kJobFunctionCount;
    list.start = highlighted;
    list.itemText = [&](int entry) {
      const size_t j = static_cast<size_t>(entry - 1);
      return (selected[j] ? std::string(" \xFB ") : std::string("   ")) + std::string(JobFunctionNames[j]);
    };
    const PickResult picked = RunPickList(program_.console, list, program_.colours.pick);
    if (picked.entry >= 1) highlighted = picked.entry;
    if (picked.endKey == key::kReturn && picked.entry >= 1)
      selected[static_cast<size_t>(picked.entry - 1)] = !selected[static_cast<size_t>(picked.entry - 1)];
    // The field is rebuilt in the order of the code table, not the order in which the codes were
    // typed.
    t = codes();
    screen.WriteAt(21, 14, PadToWidth(t, 10), program_.colours.entry.field);
    if (picked.endKey == key::kEsc && !t.empty()) break;
  }
  // These widths are those of the three instruction lines written above: the arrows text, then 27
  // and 21 characters.
  screen.WriteAt(36, 15, std::string(arrows.size(), ' '), attr::kWhite);
  screen.WriteAt(38, 16, std::string(27, ' '), attr::kWhite);
  screen.WriteAt(41, 17, std::string(21, ' '), attr::kWhite);
  RestorePromptLines(false);
  text = t;
  return true;
}

bool EntryForm::StateCheck(std::string& text) {
  const std::string t = Trimmed(text);
  // A code with no state number opens the list. A known code is kept as typed, and only its "HER"
  // mark is refreshed.
  if (StateNumberOf(t) == 0) {
    Screen& screen = program_.screen();
    ClearPromptLines();
    const std::string instruction = ArrowsToSelect(" to select");
    screen.WriteAt(42, 18, instruction, attr::kYellow);
    PickListLayout list;
    list.left = 44;
    list.top = 5;
    list.right = 74;
    list.maxBottom = 21;
    list.header = " Select State ";
    // Laid out in four columns. The last entry shows " Other" instead of a code.
    list.columns = 4;
    list.count = kStateCount;
    list.itemText = [](int entry) {
      return entry == kStateCount ? std::string(" Other")
                                  : " " + std::string(StateCodes[static_cast<size_t>(entry - 1)]) + "   ";
    };
    PickResult picked;
    do {  // Esc does not close it
      picked = RunPickList(program_.console, list, program_.colours.pick);
      if (picked.entry >= 1) list.start = picked.entry;
    } while (picked.endKey != key::kReturn || picked.entry < 1);
    text = std::string(StateCodes[static_cast<size_t>(picked.entry - 1)]);
    screen.WriteAt(42, 18, std::string(instruction.size(), ' '), attr::kWhite);
    RestorePromptLines(false);
  }
  // Runs for both known and picked codes, so the mark always matches the field's final text.
  program_.screen().WriteAbs(27, 18, Trimmed(text) == "OT" ? "HER" : "   ", program_.colours.entry.field);
  return true;
}

}  // namespace vx
