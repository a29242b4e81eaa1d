// Pick lists: a framed window of entries in one or more columns, filled down each column
// first. The window is placed at given corners and grows down only as far as its entries
// need, up to a bottom row; longer lists scroll. Arrows move (Left/Right by a column),
// Home/End and PgUp/PgDn jump; Return or Esc ends the list, and the result tells which and
// the entry highlighted then.
#pragma once

#include <functional>
#include <string>

#include "screen/colours.h"
#include "screen/console.h"

namespace vx {

struct PickListLayout {
  int left = 1, top = 1, right = 80, maxBottom = 25;  // frame corners; the bottom is a limit
  std::string header;
  int columns = 1;
  int count = 0;
  std::function<std::string(int entry)> itemText;  // entries count from 1
  int start = 1;                                   // the entry highlighted first
};

struct PickResult {
  int entry = 0;       // highlighted when the list ended; 0 for an empty list
  KeyCode endKey = 0;  // Return or Esc
};

// The frame the list will have: grown to its rows, cut at maxBottom.
Rect PickListFrame(const PickListLayout& layout);

PickResult RunPickList(Console& console, const PickListLayout& layout, const PickColours& colours);

}  // namespace vx
