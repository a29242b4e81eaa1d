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

// Called after each index entry the count passes, with the counts so far; false stops it.
using CountProgress = std::function<bool(const SelectionCount&)>;

SelectionCount CountSelected(ListCursor& cursor, const CountProgress& progress);

}  // namespace vx
