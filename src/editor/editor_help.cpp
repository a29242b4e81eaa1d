/*
 * Builds the editor's help page once, on first call, from its opening text and every key-table
 * line that has keys; later calls return that same page.
 */
#include "editor/editor_help.h"

#include "editor/editor_keys.h"

namespace vx {

const HelpPage& EditorHelp() {
  static const HelpPage page = [] {
    HelpPage made{"Keys of the word processor",
                  {"Writes and changes letters (*.LET files). A letter prints on one page:",
                   "at most 60 lines of at most 70 characters; longer ones show in red."},
                  {}};
    for (const EditorKeyLine& line : EditorKeyLines())
      if (line.keys) made.keys.push_back({line.keys, line.does});
    return made;
  }();
  return page;
}

}  // namespace vx
