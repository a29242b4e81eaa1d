/*
 * Shows a prompt and edits one field through a FieldEditor, redrawing the field and scrolling it
 * sideways after every key until Return or Esc; an offered value is painted in swapped colours
 * until the first key keeps or drops it.
 */
#include "screen/prompt.h"

#include <algorithm>

#include "screen/field_editor.h"

namespace vx {
namespace {

// The editing colour turned round (without blink), for a value that is only offered.
uint8_t Marked(uint8_t editing) { return static_cast<uint8_t>((editing & 0x07) << 4 | (editing >> 4 & 0x07)); }

// Typed means a printable single byte: not an extended key, a control code below 32, or DEL.
bool IsTyped(KeyCode key) { return !IsExtended(key) && key >= 32 && key != 127; }

}  // namespace

PromptResult RunPrompt(Console& console, int col, int row, std::string_view prompt, std::string picture, int width,
                       std::string_view initial, const EntryColours& colours, int visible, PreFilled preFilled) {
  // A zero, negative or oversize visible width shows the whole field.
  if (visible <= 0 || visible > width) visible = width;
  const char last = picture.empty() ? 'X' : picture.back();
  while (static_cast<int>(picture.size()) < width) picture.push_back(last);
  FieldEditor editor(picture);
  editor.Load(initial);
  // End puts the cursor behind the loaded value.
  editor.HandleKey(key::kEnd, console.InsertMode());

  Screen& screen = console.screen();
  screen.WriteDirect(col, row, prompt, colours.prompt);
  const int fieldCol = col + static_cast<int>(prompt.size());
  const CursorShape shapeBefore = screen.GetCursorShape();
  screen.SetCursorShape(CursorShape::Normal);

  PromptResult result;
  // An empty initial value has nothing to offer.
  bool offered = preFilled == PreFilled::Offered && !editor.Value().empty();
  int offset = 0;  // the first column shown
  auto shown = [&] { return editor.Display().substr(static_cast<size_t>(offset), static_cast<size_t>(visible)); };
  while (true) {
    const int cursor = editor.CursorOffset();
    if (cursor < offset) offset = cursor;
    // Scroll just enough: with visible 10, a cursor at 12 from offset 0 gives offset 3.
    if (cursor >= offset + visible) offset = cursor - visible + 1;
    screen.WriteDirect(fieldCol, row, shown(), colours.editing);
    if (offered) {
      const int marked = std::min(static_cast<int>(editor.Value().size()) - offset, visible);
      if (marked > 0)
        screen.WriteDirect(fieldCol, row, shown().substr(0, static_cast<size_t>(marked)), Marked(colours.editing));
    }
    screen.SetCursor(fieldCol + cursor - offset, row);
    const KeyCode key = console.ReadKeyCode();
    if (key == key::kReturn || key == key::kEsc) {
      result.accepted = key == key::kReturn;
      result.exitKey = key;
      break;
    }
    // Ins keeps the offer pending; Left, Home and any key not caught below reach the editor with
    // the value kept.
    if (offered && key != key::kIns) {
      offered = false;
      if (key == key::kRight || key == key::kEnd) continue;  // kept, the cursor behind it already
      if (key == key::kBackspace || key == key::kDel) {
        editor.Clear();
        continue;
      }
      if (IsTyped(key)) editor.Clear();
    }
    // A key the editor refuses sounds a short tone.
    if (editor.HandleKey(key, console.InsertMode()) == FieldEditor::Outcome::Refused) console.device().Tone(880, 60);
  }
  screen.WriteDirect(fieldCol, row, shown(), colours.field);
  screen.SetCursorShape(shapeBefore);
  result.value = editor.Value();
  return result;
}

}  // namespace vx
