#include "screen/prompt.h"

#include "screen/field_editor.h"

namespace vx {

PromptResult RunPrompt(Console& console, int col, int row, std::string_view prompt, std::string picture, int width,
                       std::string_view initial, const EntryColours& colours, int visible) {
  if (visible <= 0 || visible > width) visible = width;
  const char last = picture.empty() ? 'X' : picture.back();
  while (static_cast<int>(picture.size()) < width) picture.push_back(last);
  FieldEditor editor(picture);
  editor.Load(initial);
  editor.HandleKey(key::kEnd, console.InsertMode());

  Screen& screen = console.screen();
  screen.WriteDirect(col, row, prompt, colours.prompt);
  const int fieldCol = col + static_cast<int>(prompt.size());
  const CursorShape shapeBefore = screen.GetCursorShape();
  screen.SetCursorShape(CursorShape::Normal);

  PromptResult result;
  int offset = 0;  // the first column shown
  auto shown = [&] { return editor.Display().substr(static_cast<size_t>(offset), static_cast<size_t>(visible)); };
  while (true) {
    const int cursor = editor.CursorOffset();
    if (cursor < offset) offset = cursor;
    if (cursor >= offset + visible) offset = cursor - visible + 1;
    screen.WriteDirect(fieldCol, row, shown(), colours.editing);
    screen.SetCursor(fieldCol + cursor - offset, row);
    const KeyCode key = console.ReadKeyCode();
    if (key == key::kReturn || key == key::kEsc) {
      result.accepted = key == key::kReturn;
      result.exitKey = key;
      break;
    }
    if (editor.HandleKey(key, console.InsertMode()) == FieldEditor::Outcome::Refused) console.device().Tone(880, 60);
  }
  screen.WriteDirect(fieldCol, row, shown(), colours.field);
  screen.SetCursorShape(shapeBefore);
  result.value = editor.Value();
  return result;
}

}  // namespace vx
