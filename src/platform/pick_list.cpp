/*
 * Shows a framed window whose entries run down one column and then the next, and moves a highlight
 * with the arrow, Home, End and page keys until Return or Esc. It returns the ending key and the
 * 1-based entry, or 0 when the list is empty. PickListFrame sizes the frame to the rows needed,
 * capped at maxBottom.
 */
#include "platform/pick_list.h"

#include <algorithm>

#include "platform/keys.h"

namespace vx {
namespace {

int RowsNeeded(const PickListSpec& spec) {
  const int columns = std::max(spec.columns, 1);
  // This is a ceiling division, so 10 entries in 3 columns take 4 rows, and an empty list still
  // takes one.
  return std::max(1, (spec.count + columns - 1) / columns);
}

}  // namespace

Rect PickListFrame(const PickListSpec& spec) {
  // The frame's bottom is never above top + 2, so at least one row shows between the top and
  // bottom lines.
  const int bottom = std::min(spec.maxBottom, spec.top + RowsNeeded(spec) + 1);
  return Rect{spec.left, spec.top, spec.right, std::max(bottom, spec.top + 2)};
}

PickResult RunPickList(Console& console, const PickListSpec& spec, const PickColours& colours) {
  Screen& screen = console.screen();
  const Rect frame = PickListFrame(spec);
  const int columns = std::max(spec.columns, 1);
  const int rows = RowsNeeded(spec);                 // rows of entries
  const int visibleRows = frame.Height() - 2;        // rows the window shows
  const int columnWidth = std::max(1, (frame.Width() - 2) / columns);

  screen.OpenWindow(frame, WindowStyle{true, colours.window, colours.frame, colours.header, ""});
  screen.DrawFrame(frame, colours.frame);  // as given: the colours are stored mapped already
  if (!spec.header.empty())
    screen.WriteDirect(Screen::CentredColumn(frame.left + 1, frame.right - 1, static_cast<int>(spec.header.size())),
                       frame.top, spec.header, colours.header);

  // The start is clamped into 1..count; with no entries, current stays 1.
  int current = std::clamp(spec.start, 1, std::max(spec.count, 1));
  int firstRow = 0;  // first entry row shown, for lists longer than the window

  auto draw = [&] {
    const Rect inside = screen.Inside();
    screen.FillRect(inside, ' ', colours.window);
    for (int r = 0; r < visibleRows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Entries fill each column downward, so with 4 rows the first row of the second column
        // shows entry 5.
        const int entry = c * rows + firstRow + r + 1;
        if (entry > spec.count || firstRow + r >= rows) continue;
        std::string text = spec.itemText ? spec.itemText(entry) : std::string();
        text.resize(static_cast<size_t>(columnWidth), ' ');
        screen.WriteDirect(inside.left + c * columnWidth, inside.top + r, text,
                           entry == current ? colours.highlight : colours.window);
      }
    }
  };

  PickResult result;
  while (true) {
    // All columns scroll together, so firstRow is moved only as far as needed to keep the current
    // entry's row in view.
    const int row = (current - 1) % rows;
    if (row < firstRow) firstRow = row;
    if (row >= firstRow + visibleRows) firstRow = row - visibleRows + 1;
    draw();
    const KeyCode key = console.ReadKeyCode();
    if (key == key::kReturn || key == key::kEsc) {
      result.endKey = key;
      break;
    }
    // With no entries, only Return and Esc do anything.
    if (spec.count == 0) continue;
    int next = current;
    if (key == key::kDown) next = current % spec.count + 1;
    // Up and Down wrap around: with 5 entries, Up from entry 1 gives (1 + 3) % 5 + 1 = 5.
    if (key == key::kUp) next = (current + spec.count - 2) % spec.count + 1;
    // Left and Right jump a whole column, and only when an entry exists there.
    if (key == key::kRight && current + rows <= spec.count) next = current + rows;
    if (key == key::kLeft && current - rows >= 1) next = current - rows;
    if (key == key::kHome) next = 1;
    if (key == key::kEnd) next = spec.count;
    if (key == key::kPgDn) next = std::min(spec.count, current + visibleRows);
    if (key == key::kPgUp) next = std::max(1, current - visibleRows);
    current = next;
  }
  screen.CloseWindow();
  result.entry = spec.count == 0 ? 0 : current;
  return result;
}

}  // namespace vx
