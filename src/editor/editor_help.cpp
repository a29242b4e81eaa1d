#include "editor/editor_help.h"

#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {

const std::vector<std::pair<std::string, std::string>>& EditorKeys() {
  static const std::vector<std::pair<std::string, std::string>> keys = {
      {"Arrows PgUp PgDn", "Move; Ctrl-Home / Ctrl-End: top and end"},
      {"Home End", "Start and end of the line"},
      {"Shift+arrows/Home/End", "Mark a block"},
      {"F9", "Start or end a mark (with the arrows)"},
      {"Ctrl-X Ctrl-C Ctrl-V", "Cut, copy, paste the block"},
      {"Del", "Delete the block, or the character"},
      {"Ctrl-J", "Refill the paragraph"},
      {"Ctrl-Z Ctrl-R", "Undo, redo"},
      {"Ctrl-Y", "Delete the line"},
      {"Ins", "Insert or overwrite"},
      {"Ctrl-F", "Find (case ignored)"},
      {"F3 Shift-F3", "Find the next, the previous"},
      {"F6", "Replace: Y, N, All or Esc at each"},
      {"F4", "Insert a field: <<Company>> ..."},
      {"F7", "Spelling of the word at the cursor"},
      {"F8", "Next misspelt word"},
      {"F2", "Save"},
      {"F10", "Save and leave"},
      {"Esc", "Leave"},
      {"F1 Ctrl-G", "This list"},
  };
  return keys;
}

void ShowEditorHelp(Program& program) {
  Screen& screen = program.screen();
  MessageWindow window(screen, Rect{9, 1, 72, 24}, " Keys of the word processor ");
  int row = 1;
  for (const auto& [key, does] : EditorKeys()) {
    screen.WriteAt(2, row, key, attr::kYellow);
    screen.WriteAt(25, row, does, attr::kWhite);
    ++row;
  }
  screen.WriteCentred(row + 1, "Esc or Return closes this list", attr::kLightCyan);
  WaitForReturnOrEsc(program.console);
}

}  // namespace vx
