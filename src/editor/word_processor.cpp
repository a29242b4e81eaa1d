/*
 * Runs main-menu item 3. ChooseLetterToEdit loops in one message window and ends in one of three
 * ways: it takes a new letter's name, checked by LetterFileName and with a question when a file of
 * that name exists; it lets the user pick from the directory's *.LET files when the name is left
 * empty; or it gives nothing on Esc. EditLetters then reads a chosen existing letter, tells of any
 * cut lines, and hands the lines to EditLetter under a whole-screen window. A bad name, a missing
 * list or an unreadable letter leads back to the choice with a message, not out of the item.
 */
#include "editor/word_processor.h"

#include <algorithm>
#include <cctype>

#include "editor/editor_help.h"
#include "editor/letter_editor.h"
#include "letter/letter_file.h"
#include "screen/directory_list.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

const Rect kChoiceWindow{4, 7, 77, 18};
const std::string kArrows = "\x18\x19";

// Says that the letter's over-long lines are cut, before it is shown.
void TellLinesCut(Program& program, const std::string& path, size_t cut) {
  Screen& screen = program.screen();
  MessageWindow window(screen, Rect{12, 8, 69, 18});
  // The last path component cut to 20 characters, so the sentence fits the window:
  // "/home/a/COVER.LET" shows as "COVER.LET".
  const std::string name = path.substr(path.find_last_of('/') + 1).substr(0, 20);
  // Singular and plural chosen by count: 1 gives "1 line", 3 gives "3 lines".
  const std::string count = cut == 1 ? "1 line" : std::to_string(cut) + " lines";
  screen.WriteCentred(2, name + " has " + count + " longer than " + std::to_string(kLongestEditedLine), attr::kWhite);
  screen.WriteCentred(3, std::string("characters: ") + (cut == 1 ? "it is" : "they are") + " cut at that length here.",
                      attr::kWhite);
  screen.WriteCentred(5, "The file stays as it is unless you save the letter.", attr::kWhite);
  screen.WriteCentred(8, "Hit <Return> to continue", attr::kYellow);
  WaitForReturn(program.console);
}

// Asks in the choice window whether an existing letter is to be replaced by a new one.
bool ConfirmReplace(Program& program, const std::string& name) {
  Screen& screen = program.screen();
  screen.WriteCentred(8, name + " already exists.  Start it anew? (Y/N)", attr::kYellow);
  return WaitForYesNoOrEsc(program.console) == Answer::Yes;
}

}  // namespace

std::optional<ChosenLetter> ChooseLetterToEdit(Program& program) {
  Screen& screen = program.screen();
  std::string directory = program.letterDirectory;
  // Paths below are built as directory + name with nothing between them, so the fallback "./"
  // carries its own slash.
  if (directory.empty()) directory = LetterDirectory("", program.dos).value_or("./");
  MessageWindow window(screen, kChoiceWindow);
  std::string message;
  // Each pass redraws the window with the last pass's message; the loop is left only by Esc, an
  // accepted name or a picked file.
  while (true) {
    screen.ClearWindow();
    screen.WriteCentred(2, "Letter files are kept in " + directory.substr(0, 45), attr::kLightCyan);
    screen.WriteCentred(4, "Type the name of a NEW letter and hit <Return>,", attr::kYellow);
    screen.WriteCentred(5, "or just hit <Return> to choose one of your letters.", attr::kYellow);
    screen.WriteCentred(9, message, attr::kYellow);
    ShowKeyHint(screen, "<Esc> returns to the Main Menu");
    const PromptResult typed =
        RunPrompt(program.console, 14, 13, "Name of a new letter ", "X", 30, "", program.colours.entry);
    ClearKeyHint(screen);
    // Esc at the prompt leaves item 3's choice with no letter.
    if (!typed.accepted) return std::nullopt;
    // The message is cleared once a prompt is accepted, so an old complaint does not stay on the
    // next pass.
    message.clear();
    if (!typed.value.empty()) {
      const std::string name = LetterFileName(typed.value);
      if (name.empty()) {
        message = "That cannot be the name of a letter file";
        continue;
      }
      // An existing letter of that name (whatever its case) is taken under its own name.
      const auto existing = program.dos.FindFiles(directory, name);
      if (existing.ok() && !existing.value.empty()) {
        // Declining goes back to the prompt. Accepting returns the existing file's name as it is
        // spelt on the disk, with isNew set, so the letter starts empty.
        if (!ConfirmReplace(program, existing.value.front().name)) continue;
        return ChosenLetter{directory + existing.value.front().name, true};
      }
      // Nothing is created here: the path is only returned, marked new.
      return ChosenLetter{directory + name, true};
    }
    const auto files = program.dos.FindFiles(directory, "*.LET");
    // A failed search is treated like an empty one, and both ask for a name.
    if (!files.ok() || files.value.empty()) {
      message = "No letter files found there: type a name to start one";
      continue;
    }
    ShowKeyHint(screen, "Use arrow keys " + kArrows + " and <Return> to select letter to edit");
    DirectoryListLayout layout;
    layout.directory = directory;
    layout.mask = "*.LET";
    const auto picked = RunDirectoryList(program.console, program.dos, layout, program.colours.directory);
    ClearKeyHint(screen);
    // Leaving the list without a pick starts the loop again at the prompt.
    if (picked) return ChosenLetter{*picked, false};
  }
}

void EditLetters(Program& program) {
  const HelpScope help(program, EditorHelp());
  program.screen().SetCursorShape(CursorShape::Hidden);
  while (true) {
    const auto chosen = ChooseLetterToEdit(program);
    if (!chosen) return;
    std::vector<std::string> lines;
    if (!chosen->isNew) {
      std::string why;
      auto read = ReadLetterForEditing(program.dos, chosen->path, why);
      if (!read) {
        MessageWindow window(program.screen(), Rect{12, 8, 69, 18});
        program.screen().WriteCentred(3, "The letter could not be read:", attr::kWhite);
        program.screen().WriteCentred(5, why.substr(0, 54), attr::kWhite);
        program.screen().WriteCentred(8, "Hit <Return> to continue", attr::kYellow);
        WaitForReturn(program.console);
        continue;
      }
      // The warning comes before the editor shows the letter, while the file is still untouched.
      if (read->linesCut > 0) TellLinesCut(program, chosen->path, read->linesCut);
      lines = std::move(read->lines);
    }
    // The whole screen in the editor's text colour, for as long as EditLetter runs.
    ScopedWindow whole(program.screen(), Rect{1, 1, kColumns, kRows}, WindowStyle{false, editor_attr::kText, 0, 0, ""});
    EditLetter(program, chosen->path, std::move(lines));
    // One letter is edited per visit to the item; only a failed read goes back to the choice.
    return;
  }
}

}  // namespace vx
