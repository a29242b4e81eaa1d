// Finding and walking index entries: Search, the locate operations and the two steps.
// The path in the index's descriptor is the position; when a change has made it invalid, the
// caller's key and record number find the place again.
#include <algorithm>

#include "store/engine.h"
#include "store/errors.h"
#include "store/private/btree.h"

namespace vx {

using namespace engine_error;

namespace {

bool Unfound(uint16_t e) { return e >= 10200 && e <= 10299; }

void TakeEntry(const IndexItem& item, int32_t& record, std::string& key) {
  record = item.record;
  key.assign(item.Key());
}

}  // namespace

// Walks only look: a page they read must be one a sound tree holds. Only the root may be
// empty (for a moment, inside a removal); an empty page below it would end a walk early and
// hide the entries after it without a word.
uint16_t BTree::FetchWalkPage(int32_t page, PageBuffer*& buffer) {
  if (const uint16_t e = FetchPage(page, buffer)) return e;
  if (buffer->page.count == 0 && page != area_.root) return kBlockDamaged;
  return 0;
}

uint16_t BTree::ViewWalkPage(int32_t page, PageView& view) {
  PageBuffer* held = nullptr;
  const uint8_t* packed = nullptr;
  if (!viewLeaves_) {
    if (const uint16_t e = FetchWalkPage(page, held)) return e;
    view = PageView(held->page);
    return 0;
  }
  if (const uint16_t e = engine_.PeekPage(block_, index_, page, held, packed)) return e;
  if (!held && packed && GetI32(packed + 2) == 0) {
    // A walk only looks, so bytes checked once in this operation stay sound.
    if (packed != soundLeaf_ || page != soundLeafPage_) {
      if (!PackedPageSound(packed, static_cast<size_t>(area_.slotSize), area_.keyLength)) return kBlockDamaged;
      soundLeaf_ = packed;
      soundLeafPage_ = page;
    }
    view = PageView(packed, area_.keyLength);
    if (view.Count() == 0 && page != area_.root) return kBlockDamaged;
    return 0;
  }
  // Inner pages are few and read again and again: they go through the pool.
  if (!held)
    if (const uint16_t e = FetchWalkPage(page, held)) return e;
  if (held->page.count == 0 && page != area_.root) return kBlockDamaged;
  view = PageView(held->page);
  return 0;
}

uint16_t BTree::Search(std::string_view key, int32_t& record, bool& found) {
  AreaDescriptor& a = area_;
  pos_.valid = false;
  pos_.depth = 0;
  found = false;
  int32_t page = a.root;
  while (page != 0 && !found) {
    if (pos_.depth == kMaxDepth) return kBlockDamaged;
    ++pos_.depth;
    PathEntry& step = pos_.Top();
    step.page = page;
    PageBuffer* b = nullptr;
    if (const uint16_t e = FetchWalkPage(page, b)) {
      pos_.depth = 0;
      return e;
    }
    int lo = 1, hi = b->page.count, mid = 0;
    while (lo <= hi) {
      mid = (lo + hi) / 2;
      const IndexItem& item = b->page.Item(mid);
      const int c = CompareEntries(key, record, item.Key(), item.record, a.duplicates);
      if (c <= 0) hi = mid - 1;
      if (c >= 0) lo = mid + 1;
    }
    if (lo - hi > 1) {
      found = true;
      record = b->page.Item(mid).record;
      step.position = mid;
    } else {
      step.position = hi;
      page = b->page.ChildAt(hi);
    }
  }
  if (!found)
    while (pos_.depth > 0 && pos_.Top().position == 0) --pos_.depth;
  MarkPositionValid();
  return 0;
}

uint16_t BTree::StepForward(int32_t& record, std::string& key, bool prefetch) {
  AreaDescriptor& a = area_;
  // What the step must move past: the caller's entry when the path is lost, else the entry the
  // path points at (none after a reset).
  const bool fromCaller = !PositionValid();
  const bool hasReference = fromCaller || pos_.depth > 0;
  IndexItem reference;
  if (fromCaller) {
    reference.record = record;
    reference.SetKey(key);
    int32_t probe = record;
    bool found = false;
    if (const uint16_t e = Search(key, probe, found)) return e;
  }
  pos_.valid = false;
  PageView view;
  int32_t viewed = 0;  // the page `view` shows
  int32_t child = a.root;
  if (pos_.depth > 0) {
    const PathEntry& at = pos_.Top();
    if (const uint16_t e = ViewWalkPage(at.page, view)) return e;
    viewed = at.page;
    if (at.position > view.Count()) return kBlockDamaged;
    if (!fromCaller) {
      if (at.position < 1) return kBlockDamaged;
      reference.record = view.Record(at.position);
      reference.SetKey(view.Key(at.position));
    }
    child = view.ChildAt(at.position);
  }
  while (child != 0) {
    if (pos_.depth == kMaxDepth) return kBlockDamaged;
    ++pos_.depth;
    pos_.Top() = PathEntry{child, 0};
    if (const uint16_t e = ViewWalkPage(child, view)) return e;
    viewed = child;
    child = view.LeftChild();
  }
  bool gotEntry = false;
  if (pos_.depth > 0) {
    const int32_t current = pos_.Top().page;
    if (viewed != current)
      if (const uint16_t e = ViewWalkPage(current, view)) return e;
    while (pos_.depth > 1 && pos_.Top().position >= view.Count()) {
      --pos_.depth;
      if (const uint16_t e = ViewWalkPage(pos_.Top().page, view)) return e;
    }
    PathEntry& at = pos_.Top();
    if (at.position < view.Count()) {
      ++at.position;
      const int32_t itemRecord = view.Record(at.position);
      const std::string_view itemKey = view.Key(at.position);
      if (hasReference && CompareEntries(itemKey, itemRecord, reference.Key(), reference.record, a.duplicates) <= 0)
        return kBlockDamaged;
      record = itemRecord;
      key.assign(itemKey);
      gotEntry = true;
      // A walk reads the records of the next entries soon: ask for one a few entries ahead, so
      // that the memory is on its way while this one is dealt with.
      constexpr int kAhead = 16;
      if (prefetch && view.IsLeaf() && at.position + kAhead <= view.Count())
        block_.dataCache.Prefetch(block_.SlotPosition(0, view.Record(at.position + kAhead)),
                                  static_cast<size_t>(block_.RecordLength()));
    } else {
      pos_.depth = 0;
    }
  }
  MarkPositionValid();
  return gotEntry ? 0 : kEndOfIndex;
}

void BTree::PrefetchNextLeaf() {
  if (pos_.depth < 2) return;
  const PathEntry& up = pos_.path[static_cast<size_t>(pos_.depth - 1)];
  PageView parent;
  if (ViewWalkPage(up.page, parent) != 0 || up.position >= parent.Count()) return;
  const int32_t next = parent.ChildAt(up.position + 1);
  if (next < 1 || next > area_.allocatedCount) return;
  block_.indexCache.Prefetch(block_.SlotPosition(index_, next), static_cast<size_t>(area_.slotSize));
}

uint16_t BTree::StepForwardMany(size_t most, std::vector<int32_t>& records, int32_t& record, std::string& key,
                                std::string_view limit) {
  AreaDescriptor& a = area_;
  const auto pastLimit = [&](std::string_view k) { return !limit.empty() && k.substr(0, limit.size()) > limit; };
  viewLeaves_ = true;
  size_t taken = 0;
  while (taken < most) {
    if (const uint16_t e = StepForward(record, key, false)) return e;
    if (pastLimit(key)) return kEndOfIndex;
    records.push_back(record);
    ++taken;
    // The rest of the leaf the step stands on, an entry at a time as StepForward would take
    // them (each after the one before, or the page is damaged), without looking it up again.
    if (pos_.depth == 0) continue;
    PrefetchNextLeaf();
    PathEntry& at = pos_.Top();
    PageView view;
    if (const uint16_t e = ViewWalkPage(at.page, view)) return e;
    if (!view.IsLeaf()) continue;
    const int count = view.Count();
    const int first = at.position;
    int32_t beforeRecord = view.Record(at.position);
    std::string_view beforeKey = view.Key(at.position);
    while (taken < most && at.position < count) {
      ++at.position;
      const int32_t itemRecord = view.Record(at.position);
      const std::string_view itemKey = view.Key(at.position);
      if (CompareEntries(itemKey, itemRecord, beforeKey, beforeRecord, a.duplicates) <= 0) {
        --at.position;  // the path stays on the last sound entry, as before the check
        return kBlockDamaged;
      }
      if (pastLimit(itemKey)) {
        record = itemRecord;
        key.assign(itemKey);
        return kEndOfIndex;
      }
      records.push_back(itemRecord);
      ++taken;
      beforeRecord = itemRecord;
      beforeKey = itemKey;
    }
    if (at.position != first) {
      record = beforeRecord;
      key.assign(beforeKey);
    }
  }
  return 0;
}

uint16_t BTree::StepBack(int32_t& record, std::string& key) {
  AreaDescriptor& a = area_;
  // As for StepForward: move strictly before the caller's entry or the one the path points at.
  const bool fromCaller = !PositionValid();
  const bool hasReference = fromCaller || pos_.depth > 0;
  IndexItem reference;
  reference.record = record;
  reference.SetKey(key);
  if (!PositionValid()) {
    int32_t r = record;
    std::string k = key;
    uint16_t e = LocateKey(r, k, 0);
    if (e == kEntryNotFound) {
      e = LocateKey(record, key, -1);
      return e;
    }
    if (e != 0) return e;
  }
  pos_.valid = false;
  PageBuffer* b = nullptr;
  int32_t child = a.root;
  if (pos_.depth > 0) {
    PathEntry& at = pos_.Top();
    if (const uint16_t e = FetchWalkPage(at.page, b)) return e;
    if (!fromCaller) {
      if (at.position < 1 || at.position > b->page.count) return kBlockDamaged;
      reference = b->page.Item(at.position);
    }
    --at.position;
    if (at.position < 0 || at.position > b->page.count) return kBlockDamaged;
    child = b->page.ChildAt(at.position);
  }
  while (child != 0) {
    if (pos_.depth == kMaxDepth) return kBlockDamaged;
    if (const uint16_t e = FetchWalkPage(child, b)) return e;
    ++pos_.depth;
    pos_.Top() = PathEntry{child, b->page.count};
    child = b->page.ChildAt(b->page.count);
  }
  bool gotEntry = false;
  if (pos_.depth > 0) {
    while (pos_.depth > 1 && pos_.Top().position == 0) --pos_.depth;
    const PathEntry& at = pos_.Top();
    if (at.position <= 0) {
      pos_.depth = 0;
    } else {
      if (const uint16_t e = FetchWalkPage(at.page, b)) return e;
      if (at.position > b->page.count) return kBlockDamaged;
      const IndexItem& item = b->page.Item(at.position);
      if (hasReference && CompareEntries(item.Key(), item.record, reference.Key(), reference.record, a.duplicates) >= 0)
        return kBlockDamaged;
      TakeEntry(item, record, key);
      gotEntry = true;
    }
  }
  MarkPositionValid();
  return gotEntry ? 0 : kBeginningOfIndex;
}

uint16_t BTree::LocateKey(int32_t& record, std::string& key, int direction) {
  int32_t probe = record;
  bool found = false;
  if (const uint16_t e = Search(key, probe, found)) return e;
  if (found) {
    PageBuffer* b = nullptr;
    const PathEntry& at = pos_.Top();
    if (const uint16_t e = FetchWalkPage(at.page, b)) return e;
    TakeEntry(b->page.Item(at.position), record, key);
    return 0;
  }
  if (direction > 0) return StepForward(record, key);
  if (direction < 0) {
    if (pos_.depth == 0) return kBeginningOfIndex;
    PageBuffer* b = nullptr;
    const PathEntry& at = pos_.Top();
    if (const uint16_t e = FetchWalkPage(at.page, b)) return e;
    if (at.position < 1 || at.position > b->page.count) return kBlockDamaged;
    TakeEntry(b->page.Item(at.position), record, key);
    return 0;
  }
  return kEntryNotFound;
}

uint16_t BTree::LocateAtLeast(int32_t& record, std::string& key) {
  record = 0;
  int32_t probe = 0;
  bool found = false;
  uint16_t e = Search(key, probe, found);
  if (e == 0 && found) {
    PageBuffer* b = nullptr;
    e = FetchWalkPage(pos_.Top().page, b);
    if (e == 0) TakeEntry(b->page.Item(pos_.Top().position), record, key);
  } else if (e == 0) {
    e = StepForward(record, key);
  }
  return Unfound(e) ? kNoEntryAtLeast : e;
}

}  // namespace vx
