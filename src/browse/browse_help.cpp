/*
 * Holds the help pages of the record browser and of the entry form. Each page is a title, a few
 * lines of description, and pairs of keys with what they do. Each function builds its page once,
 * on the first call, as a function-local static and returns it by reference, so a caller may keep
 * that reference for the rest of the run.
 */
#include "browse/browse_help.h"

namespace vx {

const HelpPage& BrowserHelp() {
  // Built on the first call only (initialisation of a local static is thread-safe in C++11); every
  // call returns this same object. The pairs match what BrowseList acts on: N with F3 finds the
  // next match, and P with Shift-F3 finds the previous one.
  static const HelpPage page{"Keys of the browser",
                             {"Shows the employers of the search three at a time, the current one",
                              "in the middle, with its latest mailing (and how many in all when it",
                              "had several). Your own list can be changed here; the Corvanta list", "only viewed."},
                             {
                                 {"Up Down", "The previous, the next employer"},
                                 {"PgUp PgDn", "Three employers back, forward"},
                                 {"Home End", "The first, the last employer"},
                                 {"A", "Add employers"},
                                 {"R", "Remove the current employer"},
                                 {"E", "Edit the current employer"},
                                 {"L U", "Lock, unlock: a locked employer gets no mail"},
                                 {"/", "Find a text in company, names, title, address"},
                                 {"N F3", "Find the next employer holding the text"},
                                 {"P Shift-F3", "Find the previous one"},
                                 {"Esc", "Back to the main menu"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

// Built once in the same way, and held apart from the browser's page so that each screen can put
// up its own.
const HelpPage& EntryFormHelp() {
  static const HelpPage page{
      "Keys of the entry form",
      {"Types an employer's address. A wrong salutation, job function or",
       "state opens a list to pick from. An employer needs a company, a", "first or a last name."},
      {
          {"Up Down Tab Shift-Tab", "Move from field to field"},
          {"Return", "Next field; in a list, pick or toggle"},
          {"Left Right Home End", "Move in the field"},
          {"Ins", "Insert or overwrite"},
          {"Del Backspace", "Delete a character"},
          {"F10 F12", "Keep the employer"},
          {"Esc", "Leave without keeping; closes the job list"},
          {"F1 Ctrl-G", "This help"},
      }};
  return page;
}

}  // namespace vx
