// Counting the selection of the open list: a walk over a list cursor that takes the entries a
// chunk at a time and their records in file order (selection_chunks.h), and stops at the end
// of the company range. No screen: what the counts are for, and when to stop early, is the
// caller's (count_summary.h shows them).
#pragma once

#include <cstdint>
#include <functional>

#include "lists/list_cursor.h"

namespace vx {

struct SelectionCount {
  uint32_t printable = 0;
  uint32_t nonPrintable = 0;  // locked
  bool aborted = false;       // the progress callback stopped the count
  // An engine error that ended the walk before the end of the range: a partial count, which
  // must not pass for a whole one.
  uint16_t failure = 0;
};

// Called with the counts so far after the first entry the count passes and then after every
// kCountProgressRun-th, after the last entry of the walk and after the one that ends the
// range; false stops the count there. (A call for every entry cost a tenth of the count.)
using CountProgress = std::function<bool(const SelectionCount&)>;
constexpr uint32_t kCountProgressRun = 64;

SelectionCount CountSelected(ListCursor& cursor, const CountProgress& progress);

}  // namespace vx
