/*
 * Holds the editor's single table of keys and derives the key-to-action lookup and the key bar
 * from it. The table is built once, on first call, and each query walks it in its written order.
 * Each binding carries its action and, when its bar place is above 0, its key bar entry.
 */
#include "editor/editor_keys.h"

#include <algorithm>

namespace vx {

const std::vector<EditorKeyLine>& EditorKeyLines() {
  using enum EditorAction;
  // Several keys may share an action, as Ctrl-Home and Ctrl-PgUp both go to the top. Bar places 1
  // to 10 are each used once, in no particular order here.
  static const std::vector<EditorKeyLine> lines = {
      {"Arrows PgUp PgDn",
       "Move; Ctrl-Home / Ctrl-End: top and end",
       {{key::kUp, Up},
        {key::kDown, Down},
        {key::kLeft, Left},
        {key::kRight, Right},
        {key::kPgUp, PageUp},
        {key::kPgDn, PageDown},
        {key::kCtrlHome, ToTop},
        {key::kCtrlPgUp, ToTop},
        {key::kCtrlEnd, ToEnd},
        {key::kCtrlPgDn, ToEnd}}},
      {"Home End", "Start and end of the line", {{key::kHome, LineStart}, {key::kEnd, LineEnd}}},
      {"Shift+arrows/Home/End",
       "Mark a block",
       {{key::kShiftUp, MarkUp},
        {key::kShiftDown, MarkDown},
        {key::kShiftLeft, MarkLeft},
        {key::kShiftRight, MarkRight},
        {key::kShiftHome, MarkToLineStart},
        {key::kShiftEnd, MarkToLineEnd}}},
      {"F9", "Start or end a mark (with the arrows)", {{key::F(9), ToggleMark, {5, "F9", "Mark"}}}},
      {"Ctrl-X Ctrl-C Ctrl-V",
       "Cut, copy, paste the block",
       {{key::Ctrl('X'), Cut}, {key::Ctrl('C'), Copy, {6, "^C", "Copy"}}, {key::Ctrl('V'), Paste, {7, "^V", "Paste"}}}},
      {"Del", "Delete the block, or the character", {{key::kDel, Delete}}},
      {"Ctrl-J", "Refill the paragraph", {{key::Ctrl('J'), Refill}}},
      {"Ctrl-Z Ctrl-R", "Undo, redo", {{key::Ctrl('Z'), Undo, {9, "^Z", "Undo"}}, {key::Ctrl('R'), Redo}}},
      {"Ctrl-Y", "Delete the line", {{key::Ctrl('Y'), DeleteLine}}},
      {"Ins", "Insert or overwrite", {{key::kIns, ToggleOverwrite}}},
      {"Ctrl-F", "Find (case ignored)", {{key::Ctrl('F'), Find, {8, "^F", "Find"}}}},
      {"F3 Shift-F3", "Find the next, the previous", {{key::F(3), FindNext}, {key::ShiftF(3), FindBack}}},
      {"F6", "Replace: Y, N, All or Esc at each", {{key::F(6), Replace}}},
      {"F4", "Insert a field: <<Company>> ...", {{key::F(4), InsertField}}},
      {"F7", "Spelling of the word at the cursor", {{key::F(7), Spell, {10, "F7", "Spell"}}}},
      {"F8", "Next misspelt word", {{key::F(8), NextMisspelt}}},
      {"F2", "Save", {{key::F(2), Save, {2, "F2", "Save"}}}},
      {"F10", "Save and leave", {{key::kF10, SaveAndLeave, {3, "F10", "Save+Leave"}}}},
      {"Esc", "Leave", {{key::kEsc, Leave, {4, "Esc", "Leave"}}}},
      {"F1 Ctrl-G", "This list", {{key::F(1), Help, {1, "F1", "Help"}}, {key::kCtrlG, Help}}},
      // Keys of plain typing: the help page leaves them to the manual.
      {nullptr, nullptr, {{key::kBackspace, Backspace}, {key::kReturn, SplitLine}, {key::kTab, Tab}}},
  };
  return lines;
}

// Searches every binding in table order and stops at the first match. A key bound twice acts as
// its first binding, and a key absent from the table gives none.
std::optional<EditorAction> EditorActionOf(KeyCode key) {
  for (const EditorKeyLine& line : EditorKeyLines())
    for (const EditorBinding& binding : line.bindings)
      if (binding.key == key) return binding.action;
  return std::nullopt;
}

std::vector<KeyBarEntry> EditorKeyBar() {
  std::vector<KeyBarEntry> bar;
  for (const EditorKeyLine& line : EditorKeyLines())
    for (const EditorBinding& binding : line.bindings)
      if (binding.bar.place > 0) bar.push_back(binding.bar);
  // Sorting by place puts F1 Help first and F7 Spell last, although the table lists them in
  // another order. std::sort is not stable, so equal places would come out in no set order.
  std::sort(bar.begin(), bar.end(), [](const KeyBarEntry& a, const KeyBarEntry& b) { return a.place < b.place; });
  return bar;
}

}  // namespace vx
