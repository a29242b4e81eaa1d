/*
 * Sizes and runs a pick list: PickListFrame derives the frame from the entry and column counts,
 * and RunPickList opens a window there, redraws all visible entries, reads a key and moves the
 * highlight until Return or Esc, then closes the window to restore what lay beneath.
 */
#include "screen/pick_list.h"

#include <algorithm>

#include "screen/keys.h"

namespace vx {
namespace {

// Ceiling of count over columns, at least 1: 7 entries in 3 columns need 3 rows.
int RowsNeeded(const PickListLayout& layout) {
  const int columns = std::max(layout.columns, 1);
  return std::max(1, (layout.count + columns - 1) / columns);
}

}  // namespace

Rect PickListFrame(const PickListLayout& layout) {
  // One inside row per entry row plus the bottom frame line, cut at maxBottom; the outer max keeps
  // at least one inside row.
  const int bottom = std::min(layout.maxBottom, layout.top + RowsNeeded(layout) + 1);
  return Rect{layout.left, layout.top, layout.right, std::max(bottom, layout.top + 2)};
}

PickResult RunPickList(Console& console, const PickListLayout& layout, const PickColours& colours) {
  Screen& screen = console.screen();
  const Rect frame = PickListFrame(layout);
  const int columns = std::max(layout.columns, 1);
  const int rows = RowsNeeded(layout);         // rows of entries
  const int visibleRows = frame.Height() - 2;  // rows the window shows
  const int columnWidth = std::max(1, (frame.Width() - 2) / columns);

  screen.OpenWindow(frame, WindowStyle{true, colours.window, colours.frame, colours.header, ""});
  screen.DrawFrame(frame, colours.frame);  // as given: the colours are stored mapped already
  if (!layout.header.empty())
    screen.WriteDirect(Screen::CentredColumn(frame.left + 1, frame.right - 1, static_cast<int>(layout.header.size())),
                       frame.top, layout.header, colours.header);

  int current = std::clamp(layout.start, 1, std::max(layout.count, 1));
  int firstRow = 0;  // first entry row shown, for lists longer than the window

  auto draw = [&] {
    const Rect inside = screen.Inside();
    screen.FillRect(inside, ' ', colours.window);
    for (int r = 0; r < visibleRows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Filled down each column first: with 3 rows, the second column's first row holds entry 4.
        const int entry = c * rows + firstRow + r + 1;
        if (entry > layout.count || firstRow + r >= rows) continue;
        std::string text = layout.itemText ? layout.itemText(entry) : std::string();
        text.resize(static_cast<size_t>(columnWidth), ' ');
        screen.WriteDirect(inside.left + c * columnWidth, inside.top + r, text,
                           entry == current ? colours.highlight : colours.window);
      }
    }
  };

  PickResult result;
  while (true) {
    const int row = (current - 1) % rows;
    if (row < firstRow) firstRow = row;
    if (row >= firstRow + visibleRows) firstRow = row - visibleRows + 1;
    draw();
    const KeyCode key = console.ReadKeyCode();
    // Return and Esc work on an empty list; other keys are skipped then, before any modulo by the
    // zero count.
    if (key == key::kReturn || key == key::kEsc) {
      result.endKey = key;
      break;
    }
    if (layout.count == 0) continue;
    int next = current;
    // Up and Down wrap around: with 10 entries, Down from 10 gives 1 and Up from 1 gives 10.
    if (key == key::kDown) next = current % layout.count + 1;
    if (key == key::kUp) next = (current + layout.count - 2) % layout.count + 1;
    // Left and Right jump a whole column and stay put when no entry lies there.
    if (key == key::kRight && current + rows <= layout.count) next = current + rows;
    if (key == key::kLeft && current - rows >= 1) next = current - rows;
    if (key == key::kHome) next = 1;
    if (key == key::kEnd) next = layout.count;
    if (key == key::kPgDn) next = std::min(layout.count, current + visibleRows);
    if (key == key::kPgUp) next = std::max(1, current - visibleRows);
    current = next;
  }
  screen.CloseWindow();
  result.entry = layout.count == 0 ? 0 : current;
  return result;
}

}  // namespace vx
