/*
 * Gathers the letter and its options for main-menu item 4. ChooseLetterFile asks for a directory,
 * lists its *.LET files and reads the chosen one. It rejects a letter with lines wider than
 * kWidestLetter, more than kLongestLetter lines, or a bad field marker. EditPrintingOptions runs
 * OptionsForm over salutation, margins, date and paper: F5 recalls the last run's options, and
 * acceptance checks the fit with CheckLetterFits and keeps the options. The letter must be chosen
 * first, since the form's header and the fit check read its lines.
 */
#include "print/letter_setup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "employer/employer.h"
#include "host/dos.h"
#include "host/text_file.h"
#include "letter/letter_fields.h"
#include "letter/letter_file.h"
#include "letter/letter_limits.h"
#include "print/last_letter_options.h"
#include "print/shortened_path.h"
#include "screen/directory_list.h"
#include "screen/form.h"
#include "screen/menu.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

const std::string kArrows = "\x18\x19";

// A warning window in place of the current one: lines on rows 4 on, then Return alone.
void Warn(Program& program, const Rect& outer, std::initializer_list<const char*> lines) {
  Screen& screen = program.screen();
  MessageWindow window(screen, outer);
  screen.WriteCentred(2, " Warning!! ", attr::kYellow);
  int row = 4;
  for (const char* line : lines) screen.WriteCentred(row++, line, attr::kLightCyan);
  screen.WriteCentred(row + 1, "Hit <Return> to continue", attr::kYellow);
  WaitForReturn(program.console);
}

}  // namespace

bool ChooseLetterFile(Program& program, LetterSettings& letter) {
  Screen& screen = program.screen();
  while (true) {
    screen.ClearWindow();
    screen.WriteCentred(3, "Enter Path where Letter Files are Located", attr::kLightCyan);
    screen.WriteCentred(4, "(Only \"*.LET\" files are recognized as letter files)", attr::kLightCyan);
    screen.WriteCentred(5, "Hit <Return> to use the current drive and directory", attr::kYellow);
    std::string directory;
    while (true) {
      // A remembered path too long for the field would be offered cut, naming another place:
      // the field starts empty, and Return alone still takes the current directory whole.
      const bool fits = program.letterDirectory.size() < static_cast<size_t>(kLongestLetterPath);
      const PromptResult typed =
          RunPrompt(program.console, 6, 15, "Enter PATH only (without name of Letter) ", "X", kLongestLetterPath - 1,
                    fits ? program.letterDirectory : "", program.colours.entry, 29);
      // Esc at the path prompt clears the window and gives up the whole choice.
      if (!typed.accepted) {
        screen.ClearWindow();
        return false;
      }
      // A bad path or an empty directory keeps the user in the inner loop, with the message on row
      // 9, so the path can be typed again.
      const auto found = LetterDirectory(typed.value, program.dos);
      if (!found) {
        screen.WriteAt(35, 9, "          Invalid Path            ", attr::kYellow);
        continue;
      }
      const auto files = program.dos.FindFiles(*found, "*.LET");
      // A failed search and a search that finds nothing give the same message.
      if (!files.ok() || files.value.empty()) {
        screen.WriteAt(35, 9, "No letter files found on that path", attr::kYellow);
        continue;
      }
      directory = *found;
      break;
    }
    screen.ClearWindow();
    program.letterDirectory = directory;  // the whole path: a cut one would name another place

    ShowKeyHint(screen, "Use arrow keys " + kArrows + " and <Return> to select letter to print");
    DirectoryListLayout layout;
    layout.directory = directory;
    layout.mask = "*.LET";
    const auto picked = RunDirectoryList(program.console, program.dos, layout, program.colours.directory);
    ClearKeyHint(screen);
    // Leaving the directory list without a pick gives up the choice.
    if (!picked) return false;

    std::string why;
    const auto bytes = ReadLetterBytes(program.dos, *picked, why);
    if (!bytes) {
      MessageWindow window(screen, Rect{12, 8, 69, 18});
      screen.WriteCentred(3, "The letter could not be read:", attr::kWhite);
      screen.WriteCentred(5, why, attr::kWhite);
      screen.WriteCentred(8, "Hit <Return> to continue", attr::kYellow);
      WaitForReturn(program.console);
      // An unreadable letter leads back to the path entry, not out of the item.
      continue;  // the path entry again
    }
    letter.pathName = *picked;
    TakeLetter(*bytes, letter);
    // longestLine is already capped at kLongestLetterLine by TakeLetter, so this check catches
    // lines between kWidestLetter and that cap.
    if (letter.longestLine > kWidestLetter) {
      Warn(program, Rect{12, 8, 69, 19},
           {"This letter file contains lines that are longer", "than 70 characters.  You must either use the",
            "editor to correct this, or select a different", "letter to print."});
      return false;
    }
    if (letter.lines.size() > kLongestLetter) {
      Warn(program, Rect{12, 8, 69, 18},
           {"This letter file contains more than 60 lines.", "You must either use the editor to correct this,",
            "or select a different letter to print."});
      return false;
    }
    // The marker text is cut to 50 characters so it fits inside the 58-column warning window.
    if (const auto fault = FindMarkerFault(letter.lines)) {
      const std::string where = "Line " + std::to_string(fault->line) +
                                (fault->unclosed ? " holds a field marker not closed with >>:"
                                                 : " names a field this program does not know:");
      const std::string marker = fault->marker.substr(0, 50);
      Warn(program, Rect{12, 8, 69, 20},
           {where.c_str(), marker.c_str(), "", "You must either use the editor to correct this,",
            "or select a different letter to print."});
      return false;
    }
    // True only once the letter has passed all three checks; letter.pathName and lines are then
    // set.
    return true;
  }
}

// Warns and returns false when the merged letter with heading and top margin is too long; the
// caller keeps the form open so the margin can be lowered.
bool CheckLetterFits(Program& program, const LetterSettings& letter) {
  if (LetterFits(letter)) return true;
  Warn(program, Rect{10, 7, 71, 19},
       {"This letter file, when combined with the top margin", "and salutation, is more than 60 lines long.  You must",
        "either specify a smaller top margin, use the Word", "Processor to correct this letter, or select a",
        "different letter to print."});
  return false;
}

namespace {

// Field indexes in the order Run adds them; the two stops are choice fields that Return opens as
// menus.
enum OptionField { kSalutationStop = 0, kTopMargin, kLeftMargin, kDate, kPaperStop };

class OptionsForm {
 public:
  OptionsForm(Program& program, LetterSettings& letter)
      : program_(program), letter_(letter), screen_(program.screen()) {}
  bool Run();

 private:
  void WriteHeader();
  void WriteDescriptions();
  void ShowOptionHints(int field);
  std::unique_ptr<PullDownMenu> BuildSalutationMenu();
  std::unique_ptr<PullDownMenu> BuildFormTypeMenu();
  SalutationType SalutationDialog();
  FormType FormTypeMenu();

  Program& program_;
  LetterSettings& letter_;
  Screen& screen_;
  // Copies that the form's integer fields edit; Run writes them back to letter_ after every exit
  // of the form.
  int16_t top_ = 5, left_ = 5;
};

void OptionsForm::WriteHeader() {
  screen_.WriteAt(1, 2, " Total lines in letter ", attr::kWhite);
  constexpr int kPathColumn = 24;
  const std::string total = " = " + std::to_string(letter_.lines.size());
  // Room left after the path column and the " = n" total; max with 0 keeps a negative room from
  // turning into a huge size_t.
  const int room = screen_.Inside().Width() - (kPathColumn - 1) - static_cast<int>(total.size());
  screen_.WriteAt(kPathColumn, 2, ShortenedPath(letter_.pathName, static_cast<size_t>(std::max(room, 0))) + total,
                  attr::kLightCyan);
  screen_.WriteAt(1, 4, " Length of Standard Page = ", attr::kWhite);
  screen_.WriteAt(28, 4, "66", attr::kLightCyan);
}

void OptionsForm::WriteDescriptions() {
  // Indexed by the enum value minus 1; each kind is padded to 13 so a shorter one covers a longer
  // one left on screen.
  const char* kinds[] = {"Automatic    ", "Customized:  ", "No Salutation"};
  // Custom text shows only for Customized, padded to 30 so old text is cleared.
  const std::string custom = letter_.salutation == SalutationType::Customized ? letter_.customized : "";
  screen_.WriteAt(20, 7, kinds[static_cast<int>(letter_.salutation) - 1] + PadToWidth(custom, 30),
                  program_.colours.entry.field);
  screen_.WriteAt(20, 15, letter_.form == FormType::Continuous ? "Continuous   " : "Single Sheets",
                  program_.colours.entry.field);
}

void OptionsForm::ShowOptionHints(int field) {
  const bool stop = field == kSalutationStop || field == kPaperStop;
  screen_.WriteCentred(17, stop ? "Hit <Return> for more options" : std::string(29, ' '), attr::kYellow);
  screen_.WriteCentred(18, "Use arrow keys " + kArrows + " to select", attr::kYellow);
  screen_.WriteCentred(19, "Press <F10> when done", attr::kYellow);
  const Rect inside = screen_.Inside();
  const EntryColours& c = program_.colours.entry;
  // Highlights the 43-column salutation display or the 14-column paper display while its stop is
  // current, and returns it to the field colour otherwise.
  screen_.SetAttrDirect(inside.left + 19, inside.top + 6, 43, field == kSalutationStop ? c.editing : c.field);
  screen_.SetAttrDirect(inside.left + 19, inside.top + 14, 14, field == kPaperStop ? c.editing : c.field);
}

std::unique_ptr<PullDownMenu> OptionsForm::BuildSalutationMenu() {
  auto menu =
      std::make_unique<PullDownMenu>(program_.console, 50, 2, 29, 9, " Select Salutation ", program_.colours.menu);
  menu->AddItem(2, "A - Automatic Salutation", 1);
  menu->AddItem(4, "C - Customized Salutation", 2);
  menu->AddItem(6, "N - No Salutation", 3);
  return menu;
}

std::unique_ptr<PullDownMenu> OptionsForm::BuildFormTypeMenu() {
  auto menu =
      std::make_unique<PullDownMenu>(program_.console, 55, 2, 24, 7, " Select Form Type ", program_.colours.menu);
  menu->AddItem(2, "C - Continuous Forms", 1);
  menu->AddItem(4, "S - Single Sheets", 2);
  return menu;
}

// Loops until a choice is final. A choice other than C clears the custom text, and Esc on the menu
// gives Automatic. C opens the text entry, and Esc there returns to the menu.
SalutationType OptionsForm::SalutationDialog() {
  while (true) {
    auto built = BuildSalutationMenu();
    PullDownMenu& menu = *built;
    menu.SetHighlight(static_cast<int>(letter_.salutation));
    const MenuChoice choice = menu.Choose();
    if (!choice.chosen || choice.key != 2) {
      letter_.customized.clear();
      menu.Remove();
      return choice.chosen ? static_cast<SalutationType>(choice.key) : SalutationType::Automatic;
    }
    // The menu reaches below the entry window: it goes first, or its lower rows stay on screen.
    menu.Remove();
    PromptResult typed;
    {
      MessageWindow window(screen_, Rect{45, 2, 78, 8}, " Enter Customized Salutation ");
      do {
        typed = RunPrompt(program_.console, 47, 5, "", "X", 30, letter_.customized, program_.colours.entry);
        if (typed.accepted) letter_.customized = typed.value;
      } while (typed.accepted && TrimTrailingBlanks(letter_.customized).empty());
    }
    if (typed.accepted) return SalutationType::Customized;
  }
}

FormType OptionsForm::FormTypeMenu() {
  auto built = BuildFormTypeMenu();
  PullDownMenu& menu = *built;
  menu.SetHighlight(static_cast<int>(letter_.form));
  const MenuChoice choice = menu.Choose();
  menu.Remove();
  return static_cast<FormType>(choice.key);
}

bool OptionsForm::Run() {
  // The date is reset to today each time the form opens, before the user can edit it.
  letter_.date = program_.clock.Today();
  top_ = static_cast<int16_t>(letter_.topMargin);
  left_ = static_cast<int16_t>(letter_.leftMargin);
  const Rect inside = screen_.Inside();
  Form form(program_.console, Rect{inside.left, inside.top + 6, inside.right, inside.top + 17}, program_.colours.entry,
            program_.formDoneKeys);
  form.AddChoice(FieldPlace{"Salutation:", 2, 1, 19, 1});
  form.AddInteger(FieldPlace{"Enter Top Margin  (1 thru 20)     :", 2, 3, 38, 3}, "99", top_, 1, 20);
  form.AddInteger(FieldPlace{"Enter Left Margin (1 thru 9)      :", 2, 5, 38, 5}, "9", left_, 1, 9);
  form.AddDate(FieldPlace{"Enter Date (month/day/year)       :", 2, 7, 38, 7}, letter_.date);
  form.AddChoice(FieldPlace{"Type of Paper:", 2, 9, 19, 9});
  form.SetFieldChangeHook([this](int field) { ShowOptionHints(field); });
  form.SetCommandKeys({key::F(5)});
  form.SetCurrentField(kSalutationStop);
  while (true) {
    WriteHeader();
    WriteDescriptions();
    const FormExit exit = form.Run();
    // Margins are copied back after every exit, Cancel included, before the exit is handled.
    letter_.topMargin = top_;
    letter_.leftMargin = left_;
    if (exit == FormExit::Cancelled) break;
    if (exit == FormExit::Done) {
      // When the letter does not fit, the form reopens with the values as entered.
      if (CheckLetterFits(program_, letter_)) {
        (void)KeepLetterOptions(program_, letter_);  // for F5 next time; a file not written only loses that
        screen_.ClearWindow();
        return true;
      }
      continue;
    }
    if (exit == FormExit::Command) {  // F5: the options of the last letters run
      // A failed recall leaves letter_ as it was (RecallLetterOptions changes nothing on false),
      // so only a tone is given.
      if (!RecallLetterOptions(program_, letter_)) {
        program_.console.device().Tone(880, 60);
        continue;
      }
      // The form edits top_ and left_, so they must take the recalled margins; the salutation and
      // paper are redrawn by the loop's WriteDescriptions.
      top_ = static_cast<int16_t>(letter_.topMargin);
      left_ = static_cast<int16_t>(letter_.leftMargin);
      screen_.WriteCentred(5, "The options of the last letters run are filled in.", attr::kLightCyan);
      continue;
    }
    // The remaining exit is Return on a stop field. Hint rows 17 and 19 are blanked first so the
    // menu opens over a clear area.
    const int field = form.CurrentField();
    screen_.WriteAt(1, 17, std::string(static_cast<size_t>(inside.Width()), ' '), attr::kWhite);
    screen_.WriteAt(1, 19, std::string(static_cast<size_t>(inside.Width()), ' '), attr::kWhite);
    if (field == kSalutationStop)
      letter_.salutation = SalutationDialog();
    else
      letter_.form = FormTypeMenu();
    // Moves on from the stop, e.g. from salutation (0) to top margin (1), and wraps to 0 after the
    // last field.
    form.SetCurrentField(field + 1 < form.FieldCount() ? field + 1 : 0);
  }
  screen_.ClearWindow();
  return false;
}

}  // namespace

bool EditPrintingOptions(Program& program, LetterSettings& letter) { return OptionsForm(program, letter).Run(); }

}  // namespace vx
