// The word processor's full-screen editor: a status row on row 1 (file name, line and column,
// insert or overwrite, a changed mark, the line count, and whether the letter is too long or
// too wide to print, or a note on the last key), the letter on rows 2-24, and the key bar on
// row 25. F2 saves, F10 saves and leaves, Esc leaves (asking first when there are changes);
// F1 lists every key. What each key does is editor_keys.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/letter_text.h"
#include "screen/keys.h"

namespace vx {

struct Program;

constexpr int kLetterRows = 23;  // screen rows 2-24
// A pause in typing longer than this ends a step of undo.
constexpr int64_t kTypingPauseMs = 1000;

namespace editor_attr {
constexpr uint8_t kText = 0x0F;
constexpr uint8_t kBar = 0x70;       // status row
constexpr uint8_t kWarning = 0x4E;   // past column 70 or line 60; the status row's warning
constexpr uint8_t kKey = 0x0E;       // key names on the key bar
constexpr uint8_t kKeyText = 0x0B;   // what they do
constexpr uint8_t kBlock = 0x70;     // the marked block
constexpr uint8_t kField = 0x0A;     // <<Company>> and the other field markers
constexpr uint8_t kMisspelt = 0x0C;  // a word the dictionary does not know
}  // namespace editor_attr

// Edits the letter at `path` holding `lines` until the user leaves; nothing is written but
// what the user saves.
void EditLetter(Program& program, std::string path, std::vector<std::string> lines);

}  // namespace vx
