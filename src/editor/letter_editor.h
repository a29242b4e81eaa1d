// The word processor's full-screen editor: a status row on row 1 (file name, line and column,
// insert or overwrite, a changed mark, the line count, and whether the letter is too long or
// too wide to print), the letter on rows 2-24, and the key bar on row 25. F2 saves, F10 saves
// and leaves, Esc leaves (asking first when there are changes).
#pragma once

#include <string>
#include <vector>

#include "editor/letter_text.h"
#include "screen/keys.h"

namespace vx {

struct Program;

namespace editor_keys {
constexpr KeyCode kDeleteLine = 25;  // Ctrl-Y
constexpr KeyCode kUndo = 26;        // Ctrl-Z
constexpr KeyCode kF2 = Extended(60);
constexpr KeyCode kCtrlEnd = Extended(117);
constexpr KeyCode kCtrlPgDn = Extended(118);
constexpr KeyCode kCtrlHome = Extended(119);
constexpr KeyCode kCtrlPgUp = Extended(132);
}  // namespace editor_keys

constexpr int kLetterRows = 23;  // screen rows 2-24

namespace editor_attr {
constexpr uint8_t kText = 0x0F;
constexpr uint8_t kBar = 0x70;      // status row
constexpr uint8_t kWarning = 0x4E;  // past column 70 or line 60; the status row's warning
constexpr uint8_t kKey = 0x0E;      // key names on the key bar
constexpr uint8_t kKeyText = 0x0B;  // what they do
}  // namespace editor_attr

// Edits the letter at `path` holding `lines` until the user leaves; nothing is written but
// what the user saves.
void EditLetter(Program& program, std::string path, std::vector<std::string> lines);

}  // namespace vx
