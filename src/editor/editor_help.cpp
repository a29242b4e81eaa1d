#include "editor/editor_help.h"

namespace vx {

const HelpPage& EditorHelp() {
  static const HelpPage page{"Keys of the word processor",
                             {"Writes and changes letters (*.LET files). A letter prints on one page:",
                              "at most 60 lines of at most 70 characters; longer ones show in red."},
                             {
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
                             }};
  return page;
}

}  // namespace vx
