/*
 * Builds the help page for the search-criteria screen. The page has a title, a short description
 * of what the screen chooses, and a table in which each entry pairs one or more keys with what
 * they do on that screen.
 */
#include "lists/criteria_help.h"

namespace vx {

// The function-local static is built once, on the first call. Every call returns a reference to
// that same page, so the reference stays valid for the rest of the program.
const HelpPage& CriteriaScreenHelp() {
  static const HelpPage page{"Keys of the search criteria",
                             {"Chooses the list (the Corvanta list or your own), the employers",
                              "(all, by region, by job function or both) and the range of company",
                              "names from Start to End; optionally counts them first."},
                             {
                                 {"Up Down Tab Shift-Tab", "Move from field to field"},
                                 {"Return", "Open the choices of a field; next field"},
                                 {"Left Right Home End", "Move in a company field"},
                                 {"Ins Del Backspace", "Insert or overwrite; delete"},
                                 {"Y N", "Count the employers and show a summary, or not"},
                                 {"F5", "Fill in the criteria of the last search"},
                                 {"F10 F12", "Done: open the list and go on"},
                                 {"Esc", "Back to the main menu"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

}  // namespace vx
