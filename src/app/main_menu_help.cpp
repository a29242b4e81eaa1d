/*
 * Builds the main menu's help page once, on first call, as a function-local static. It returns a
 * reference to it, so every caller shares that one page for the rest of the program's run.
 */
#include "app/main_menu_help.h"

namespace vx {

const HelpPage& MainMenuHelp() {
  static const HelpPage page{
      "Keys of the main menu",
      {"1 View, search, add, edit, lock and remove employers.", "2 Print the list of the employers a search selects.",
       "3 Write and change letters in the word processor.", "4 Print a personalized letter to each employer selected.",
       "5 Print address labels and envelopes for them.", "6 Print the order form.     7 Leave VOCATIX.",
       "Every screen shows its own keys with F1 or Ctrl-G."},
      {
          {"Up Down", "Move the highlight"},
          {"1-7", "Carry out that item"},
          {"Return", "Carry out the highlighted item"},
          {"Esc", "Show the menu again (7 leaves)"},
          {"F1 Ctrl-G", "This help"},
          {"P", "In this help: print the manual, PRINTME.DOC, on the ready printer port"},
      }};
  return page;
}

}  // namespace vx
