/*
 * Runs the search-criteria form. It resets the shared criteria and lets the user edit them through
 * a Form whose four choice fields open pull-down menus. After every Form exit the loop repaints
 * the choice values and recomputes which fields are skipped, because a menu or F5 may have changed
 * them. When the user finishes, the chosen list is opened, and a search whose list opened is kept
 * for F5 both in Program and in the settings file. The selection is then counted if asked, except
 * when adding records. Menu choices are written straight into program.criteria through the
 * reference c_.
 */
#include "lists/criteria_screen.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "lists/count_summary.h"
#include "lists/criteria_help.h"
#include "lists/list_files.h"
#include "screen/form.h"
#include "screen/menu.h"
#include "ui/conventions.h"
#include "ui/program.h"
#include "ui/settings_file.h"

namespace vx {
namespace {

// Field indices in the order Run adds them to the Form: four choices, two company texts, then the
// yes/no. OpenMenu, the change hook and SetSkipped all rely on this order.
enum Field { kList = 0, kSearch = 1, kRegion = 2, kJobFunction = 3, kStart = 4, kEnd = 5, kCount = 6 };

const std::string kArrowsToSelect = std::string("Use arrow keys ") + "\x18\x19" + " to select";

// One line of a pull-down menu: its row inside the window, the key Choose reports for it, and
// whether AddItem receives it as disabled. The region menu's state lines use keys 11 to 25, apart
// from the choosable keys 1 to 5.
struct MenuItem {
  int row;
  const char* text;
  int key;
  bool disabled = false;
};

// A menu's header, the left, top, width and height of its window, and its lines; BuildMenu turns
// one into a live PullDownMenu.
struct ChoiceMenu {
  const char* header;
  int left, top, width, height;
  std::vector<MenuItem> items;
};

const ChoiceMenu kListMenu{
    " Select a List ", 38, 3, 29, 7, {{2, "S - Corvanta List", 1}, {4, "A - Additional List (Created By You)", 2}}};
const ChoiceMenu kSearchMenu{
    " Select Search Options ",
    49,
    2,
    29,
    11,
    {{2, "A - All", 1}, {4, "R - By Region", 2}, {6, "J - By Job Function", 3}, {8, "C - Combined", 4}}};
const ChoiceMenu kRegionMenu{" Select Region ",
                             44,
                             1,
                             29,
                             25,
                             {{2, "1 - Western", 1},
                              {3, "    Includes - AK, AZ, CA, CO,", 11, true},
                              {4, "               HI, ID, MT, NM,", 12, true},
                              {5, "               NV, OR, UT, WA,", 13, true},
                              {6, "               WY.", 14, true},
                              {7, "2 - Mid-West", 2},
                              {8, "    Includes - AR, IA, IL, IN,", 15, true},
                              {9, "               KS, MI, MN, MO,", 16, true},
                              {10, "               ND, NE, OH, SD,", 17, true},
                              {11, "               WI.", 18, true},
                              {12, "3 - North-East & Mid-Atlantic", 3},
                              {13, "    Includes - CT, DC, DE, MA,", 19, true},
                              {14, "               MD, ME, NH, NJ,", 20, true},
                              {15, "               NY, PA, RI, VT,", 21, true},
                              {16, "               WV.", 22, true},
                              {17, "4 - South-East, Texas & Gulf", 4},
                              {18, "    Includes - AL, FL, GA, KY,", 23, true},
                              {19, "               LA, MS, NC, OK,", 24, true},
                              {20, "               SC, TN, TX, VA.", 25, true},
                              {22, "5 - Other", 5}}};
const ChoiceMenu kJobFunctionMenu{" Select Job Function ",
                                  48,
                                  2,
                                  29,
                                  14,
                                  {{2, "A - Accounting", 1},
                                   {3, "C - Computer Science", 2},
                                   {4, "E - Engineering", 3},
                                   {5, "F - Finance", 4},
                                   {6, "G - General Business / Mgmt", 5},
                                   {7, "H - Healthcare", 6},
                                   {8, "I - International Business", 7},
                                   {9, "L - Liberal Arts", 8},
                                   {10, "M - Marketing / Sales", 9},
                                   {11, "O - Other", 10}}};
const ChoiceMenu kModeMenu{" Select Mode ", 59, 11, 19, 7, {{2, "V - View", 1}, {4, "A - Add Records", 2}}};

// Builds a new menu on every call and hands ownership to the caller, so no menu object survives
// from one opening to the next.
std::unique_ptr<PullDownMenu> BuildMenu(Program& program, const ChoiceMenu& definition) {
  auto menu = std::make_unique<PullDownMenu>(program.console, definition.left, definition.top, definition.width,
                                             definition.height, definition.header, program.colours.menu);
  for (const MenuItem& item : definition.items) menu->AddItem(item.row, item.text, item.key, item.disabled);
  return menu;
}

// Runs a choice menu on a setting: Esc sets it back to 1. Returns whether an item was chosen.
bool RunChoiceMenu(Program& program, const ChoiceMenu& definition, uint16_t& setting) {
  auto menu = BuildMenu(program, definition);
  menu->SetHighlight(setting);
  const MenuChoice choice = menu->Choose();
  setting = static_cast<uint16_t>(choice.chosen ? choice.key : 1);
  return choice.chosen;
}

std::string Padded(std::string_view text, int width) { return PadToWidth(text, width); }

// The last search: of this run, else as the settings file kept it from the run before.
std::optional<SearchCriteria> LastSearch(Program& program) {
  if (program.lastSearch) return program.lastSearch;
  const Settings settings = ReadSettings(program.dos);
  // Reads search.<name> as a number that must lie in [low, high]. atoi gives 0 for text that is
  // not a number, so a damaged entry fails every range starting at 1, but for count it reads as
  // false.
  auto number = [&](const char* name, int low, int high) -> std::optional<uint16_t> {
    const auto found = settings.find(std::string("search.") + name);
    if (found == settings.end()) return std::nullopt;
    const int value = std::atoi(found->second.c_str());
    if (value < low || value > high) return std::nullopt;
    return static_cast<uint16_t>(value);
  };
  // After conversion a company bound must be one to five characters, the width of the form's
  // five-character company fields.
  auto company = [&](const char* name) -> std::optional<std::string> {
    const auto found = settings.find(std::string("search.") + name);
    if (found == settings.end()) return std::nullopt;
    const std::string company = SettingAsCp437(found->second);
    if (company.empty() || company.size() > 5) return std::nullopt;
    return company;
  };
  const auto list = number("list", 1, 2), option = number("option", 1, 4), region = number("region", 1, kRegionCount),
             function = number("function", 1, kJobFunctionCount), count = number("count", 0, 1);
  const auto start = company("start"), end = company("end");
  // All seven settings must be present and in range. A single bad entry makes the whole search
  // unavailable, so F5 sounds a tone rather than filling in part of it.
  if (!list || !option || !region || !function || !count || !start || !end) return std::nullopt;
  SearchCriteria last;
  last.ListChoice = *list;
  last.SearchOption = *option;
  last.Region = *region;
  last.JobFunction = *function;
  last.StartCompany = *start;
  last.EndCompany = *end;
  last.CountAndView = *count == 1;
  return last;
}

// Kept for F5: in this run, and in the settings file for the next (a file that cannot be
// written only loses the convenience).
void KeepLastSearch(Program& program, const SearchCriteria& c) {
  // The in-memory copy is taken first, so F5 still works in this run when the settings file cannot
  // be updated.
  program.lastSearch = c;
  (void)UpdateSettings(program.dos, {{"search.list", std::to_string(c.ListChoice)},
                                     {"search.option", std::to_string(c.SearchOption)},
                                     {"search.region", std::to_string(c.Region)},
                                     {"search.function", std::to_string(c.JobFunction)},
                                     {"search.start", Cp437AsSetting(c.StartCompany)},
                                     {"search.end", Cp437AsSetting(c.EndCompany)},
                                     {"search.count", c.CountAndView ? "1" : "0"}});
}

// One showing of the criteria screen. c_ refers to program.criteria, so each menu choice lands
// there directly, and OpenAdditionalList can change Mode in the same place.
class CriteriaScreen {
 public:
  CriteriaScreen(Program& program, const std::string& title, AddMode addMode)
      : program_(program), c_(program.criteria), screen_(program.screen()), title_(title), addMode_(addMode) {}

  bool Run();

 private:
  void WriteValues();
  void OnFieldChange(int field);
  // Blanks the three hint rows, 13 to 15, with 32 spaces each before a menu opens.
  void ClearHints() {
    for (int row = 13; row <= 15; ++row) screen_.WriteCentred(row, std::string(32, ' '), attr::kYellow);
  }
  // Returns true when the choice ends the screen at once (Add Records).
  bool OpenMenu(int field);

  Program& program_;
  SearchCriteria& c_;
  Screen& screen_;
  std::string title_;
  AddMode addMode_;
};

void CriteriaScreen::WriteValues() {
  const uint8_t field = program_.colours.entry.field;
  // Both texts are 32 characters wide (the additional list's name is exactly 32), so switching
  // lists always overwrites the old value completely.
  screen_.WriteAt(21, 2, c_.ListChoice == 2 ? "Additional List (Created by You)" : Padded("Corvanta List", 32), field);
  const char* option = "All";
  std::string region = "All", function = "All";
  switch (c_.SearchOption) {
    case 2:
      option = "By Region";
      break;
    case 3:
      option = "By Job Function";
      break;
    case 4:
      option = "Combined";
      break;
    default:
      break;
  }
  // A region is shown only for search options 2 and 4 with a value in range. For example, option 3
  // with Region 2 shows All, while c_.Region keeps 2.
  if ((c_.SearchOption == 2 || c_.SearchOption == 4) && c_.Region >= 1 && c_.Region <= kRegionCount)
    region = RegionNames[static_cast<size_t>(c_.Region - 1)];
  if ((c_.SearchOption == 3 || c_.SearchOption == 4) && c_.JobFunction >= 1 && c_.JobFunction <= kJobFunctionCount)
    function = JobFunctionNames[static_cast<size_t>(c_.JobFunction - 1)];
  // Padding each value to 30 characters erases a longer value left over from an earlier option.
  screen_.WriteAt(21, 3, Padded(option, 30), field);
  screen_.WriteAt(21, 4, Padded(region, 30), field);
  screen_.WriteAt(21, 5, Padded(function, 30), field);
}

void CriteriaScreen::OnFieldChange(int field) {
  // Fields up to kJobFunction are the menu choices, and only they show the Return hint. Otherwise
  // 29 spaces, the hint's exact length, blank it.
  const bool choice = field <= kJobFunction;
  screen_.WriteCentred(13, choice ? "Hit <Return> for more options" : std::string(29, ' '), attr::kYellow);
  screen_.WriteCentred(14, kArrowsToSelect, attr::kYellow);
  screen_.WriteCentred(15, "Press <F10> when done", attr::kYellow);
  const Rect inside = screen_.Inside();
  // Paints 33 cells of each choice row's value. The current choice row (field + 2, so kList is row
  // 2) gets the editing colour and the rest get the field colour; on a text or yes/no field all
  // four rows stay plain.
  for (int row = 2; row <= 5; ++row) {
    const bool current = choice && row == field + 2;
    screen_.SetAttrDirect(inside.left + 19, inside.top + row - 1, 33,
                          current ? program_.colours.entry.editing : program_.colours.entry.field);
  }
}

bool CriteriaScreen::OpenMenu(int field) {
  switch (field) {
    case kList: {
      screen_.WriteCentred(13, kArrowsToSelect, attr::kYellow);
      auto menu = BuildMenu(program_, kListMenu);
      menu->SetHighlight(c_.ListChoice);
      const MenuChoice choice = menu->Choose();
      // Esc on the list menu falls back to the shipped list (1).
      c_.ListChoice = static_cast<uint16_t>(choice.chosen ? choice.key : 1);
      // The additional list leads on to the mode menu only with AddMode::Offered; otherwise Mode
      // keeps the 1 that Run set.
      if (choice.chosen && choice.key == 2 && addMode_ == AddMode::Offered) {
        uint16_t mode = c_.Mode;
        if (!RunChoiceMenu(program_, kModeMenu, mode)) {
          c_.ListChoice = 1;  // Esc: back to the shipped list, the mode as it was
        } else {
          c_.Mode = mode;
          // Mode 2 is Add Records: the screen ends at once, skipping the remaining fields and the
          // count.
          if (mode == 2) return true;
        }
      }
      return false;
    }
    case kSearch:
      screen_.WriteCentred(13, kArrowsToSelect, attr::kYellow);
      RunChoiceMenu(program_, kSearchMenu, c_.SearchOption);
      return false;
    case kRegion:
      screen_.WriteAt(5, 13, kArrowsToSelect, attr::kYellow);
      RunChoiceMenu(program_, kRegionMenu, c_.Region);
      // 27 spaces match the length of kArrowsToSelect, so this erases exactly the hint written
      // above.
      screen_.WriteAt(5, 13, std::string(27, ' '), attr::kYellow);
      return false;
    case kJobFunction:
      screen_.WriteCentred(15, kArrowsToSelect, attr::kYellow);
      RunChoiceMenu(program_, kJobFunctionMenu, c_.JobFunction);
      screen_.WriteCentred(15, std::string(27, ' '), attr::kYellow);
      return false;
    default:
      return false;
  }
}

bool CriteriaScreen::Run() {
  // Every showing starts from defaults: the shipped list, all employers, company range A to Z, and
  // no count. Earlier values come back only through F5.
  screen_.SetCursorShape(CursorShape::Hidden);
  c_.ListChoice = 1;
  c_.SearchOption = 1;
  c_.Region = 1;
  c_.JobFunction = 1;
  c_.Mode = 1;
  // assign(1, ...) rather than = "A": g++ 12 at -O3 warns falsely about the latter.
  c_.StartCompany.assign(1, 'A');
  c_.EndCompany.assign(1, 'Z');
  c_.CountAndView = false;

  MessageWindow window(screen_, kStandardMessageWindow, title_);
  const HelpScope help(program_, CriteriaScreenHelp());
  Form form(program_.console, screen_.Inside(), program_.colours.entry, program_.formDoneKeys);
  form.AddChoice(FieldPlace{"Address List", 2, 2, 20, 2});
  form.AddChoice(FieldPlace{"Search Option", 2, 3, 20, 3});
  form.AddChoice(FieldPlace{"Region", 2, 4, 20, 4});
  form.AddChoice(FieldPlace{"Job Function", 2, 5, 20, 5});
  form.AddText(FieldPlace{"Start at Company", 2, 7, 21, 7}, "!!!!!", c_.StartCompany);
  form.AddText(FieldPlace{"End at Company", 2, 8, 21, 8}, "!!!!!", c_.EndCompany);
  form.AddYesNo(FieldPlace{"Count Records and View Summary?", 2, 10, 34, 10}, c_.CountAndView);
  form.SetFieldChangeHook([this](int field) { OnFieldChange(field); });
  // F5 is the only command key, so a FormExit::Command always means F5.
  form.SetCommandKeys({key::F(5)});
  form.SetCurrentField(kList);

  bool done = false;
  while (true) {
    WriteValues();
    // Skipping is recomputed on every pass because a menu or F5 can change SearchOption. Option 4
    // needs both fields, option 1 neither.
    form.SetSkipped(kRegion, c_.SearchOption != 2 && c_.SearchOption != 4);
    form.SetSkipped(kJobFunction, c_.SearchOption != 3 && c_.SearchOption != 4);
    const FormExit exit = form.Run();
    if (exit == FormExit::Done) {
      done = true;
      break;
    }
    if (exit == FormExit::Cancelled) break;
    if (exit == FormExit::Command) {  // F5: the last search's criteria
      const auto last = LastSearch(program_);
      if (!last) {
        // With no complete last search, a short tone sounds and the form resumes unchanged.
        program_.console.device().Tone(880, 60);
        continue;
      }
      // Mode is neither kept nor restored, so it stays as this screen last set it.
      c_.ListChoice = last->ListChoice;
      c_.SearchOption = last->SearchOption;
      c_.Region = last->Region;
      c_.JobFunction = last->JobFunction;
      c_.StartCompany = last->StartCompany;
      c_.EndCompany = last->EndCompany;
      c_.CountAndView = last->CountAndView;
      screen_.WriteCentred(12, "The criteria of the last search are filled in.", attr::kLightCyan);
      continue;
    }
    // Any other exit is taken as a request for the current field's menu. On a text or yes/no field
    // OpenMenu does nothing, and the cursor still moves on.
    ClearHints();
    const int field = form.CurrentField();
    if (OpenMenu(field)) {
      done = true;  // Add Records: as if F10 had been pressed
      break;
    }
    // Moves to the next field, capped at the last one, kCount.
    form.SetCurrentField(std::min(field + 1, form.FieldCount() - 1));
  }
  if (!done) return false;

  // OpenAdditionalList may create a missing list and then set Mode to 2, which also keeps the
  // count below from running.
  bool result = c_.ListChoice == 2 ? OpenAdditionalList(program_) : OpenShippedList(program_);
  if (result) KeepLastSearch(program_, c_);  // a search that found its list
  // Both counts are set to 1 before counting; CountSelection sets them again when it runs.
  c_.PrintableCount = 1;
  c_.NonPrintableCount = 1;
  // Counts only when asked and not adding records, that is, for the shipped list or for the
  // additional list in View mode (1).
  if (result && c_.CountAndView && (c_.ListChoice == 1 || c_.Mode == 1)) {
    result = CountSelection(program_);
    // No operation follows to close the list.
    if (!result) CloseListAndBlocks(program_);
  }
  return result;
}

}  // namespace

// Each call builds a fresh screen object. A true result means the chosen list is open and the
// caller must close it.
bool GetSearchCriteria(Program& program, const std::string& title, AddMode addMode) {
  return CriteriaScreen(program, title, addMode).Run();
}

}  // namespace vx
