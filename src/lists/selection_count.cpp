/*
 * Counts the selected records of the open list, split into locked and unlocked, from the cursor's
 * first entry. It stops when an entry lies outside the range, a record or the walk fails, the
 * index ends, or the progress callback returns false.
 */
#include "lists/selection_count.h"

#include "lists/selection_chunks.h"
#include "store/errors.h"

namespace vx {

SelectionCount CountSelected(ListCursor& cursor, const CountProgress& progress) {
  SelectionCount count;
  cursor.SeekFirst();
  count.failure = cursor.Error();
  // Only a walk with no start bound can be checked against the index header's entry count.
  const bool wholeIndex = !CompanyBound(cursor.Criteria().StartCompany, "A");
  SelectionChunks chunks(cursor);
  int64_t entriesWalked = 0;
  bool pastRange = false;
  while (count.failure == 0 && !count.aborted && !pastRange) {
    if (!chunks.Next()) {
      count.failure = chunks.WalkError();
      // A walk of the whole index meets every entry the index header counts: fewer means a
      // damaged page hid some, and the count would pass them over without a word.
      if (count.failure == 0 && wholeIndex &&
          entriesWalked != cursor.List()->areas[static_cast<size_t>(kCompanyIndex)].entryCount)
        count.failure = engine_error::kBlockDamaged;
      break;
    }
    // The walk-wide position makes progress calls fall on every kCountProgressRun-th entry across
    // chunks: the second chunk starts at 1024, which is a multiple of 64.
    const int64_t walkedBefore = entriesWalked;
    entriesWalked += static_cast<int64_t>(chunks.Size());
    for (size_t entry = 0; entry < chunks.Size(); ++entry) {
      const uint8_t flags = chunks.Flags(entry);
      if (flags & SelectionChunks::kUnread) {
        // The counts made so far are kept, and failure marks them as partial.
        count.failure = chunks.Error(entry);
        break;
      }
      if (flags & SelectionChunks::kPastRange) pastRange = true;
      if (flags & SelectionChunks::kMatched) {
        if (flags & SelectionChunks::kLocked)
          ++count.nonPrintable;
        else
          ++count.printable;
      }
      const bool told = (walkedBefore + static_cast<int64_t>(entry)) % kCountProgressRun == 0 ||
                        entry + 1 == chunks.Size() || pastRange;
      if (told && !progress(count)) count.aborted = true;
      // The while condition then sees aborted or pastRange and ends the walk.
      if (count.aborted || pastRange) break;
    }
  }
  return count;
}

}  // namespace vx
