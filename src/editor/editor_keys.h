// The word processor's keys, written once: what each key does, the line of the help page that
// names it and its place on the key bar. The editor's handling of keys, its help page (F1) and
// its key bar are all made from this table; a test holds the README's table of keys against it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "screen/keys.h"

namespace vx {

enum class EditorAction : uint8_t {
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  ToTop,
  ToEnd,
  LineStart,
  LineEnd,
  MarkUp,
  MarkDown,
  MarkLeft,
  MarkRight,
  MarkToLineStart,
  MarkToLineEnd,
  ToggleMark,
  Cut,
  Copy,
  Paste,
  Delete,
  Backspace,
  SplitLine,
  Tab,
  Refill,
  Undo,
  Redo,
  DeleteLine,
  ToggleOverwrite,
  Find,
  FindNext,
  FindBack,
  Replace,
  InsertField,
  Spell,
  NextMisspelt,
  Save,
  SaveAndLeave,
  Leave,
  Help,  // the console opens the help page before the editor sees the key
};

// A key's place on the key bar (row 25), from the left; 0: not there.
struct KeyBarEntry {
  int place = 0;
  const char* name = nullptr;  // "^C"
  const char* does = nullptr;  // "Copy"
};

struct EditorBinding {
  KeyCode key;
  EditorAction action;
  KeyBarEntry bar = {};
};

// A line of the help page and the keys it names; a line without `keys` is not on the page.
struct EditorKeyLine {
  const char* keys;  // "Ctrl-Z Ctrl-R"
  const char* does;  // "Undo, redo"
  std::vector<EditorBinding> bindings;
};

const std::vector<EditorKeyLine>& EditorKeyLines();

// What `key` does in the editor; none for a key typed into the letter or one it ignores.
std::optional<EditorAction> EditorActionOf(KeyCode key);

// The key bar's entries, left to right.
std::vector<KeyBarEntry> EditorKeyBar();

}  // namespace vx
