// Finding and walking index entries: Search, the locate operations and the two steps.
// The path in the index's descriptor is the position; when a change has made it invalid, the
// caller's key and record number find the place again.
#include "store/engine.h"
#include "store/errors.h"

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
uint16_t Engine::FetchWalkPage(FileBlock& block, int index, int32_t page, PageBuffer*& buffer) {
  if (const uint16_t e = FetchPage(block, index, page, buffer)) return e;
  if (buffer->page.count == 0 && page != block.areas[static_cast<size_t>(index)].root) return kBlockDamaged;
  return 0;
}

uint16_t Engine::Search(FileBlock& block, int index, std::string_view key, int32_t& record, bool& found) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  a.pathValid = false;
  a.depth = 0;
  found = false;
  int32_t page = a.root;
  while (page != 0 && !found) {
    if (a.depth == kMaxDepth) return kBlockDamaged;
    ++a.depth;
    PathEntry& step = a.path[static_cast<size_t>(a.depth)];
    step.page = page;
    PageBuffer* b = nullptr;
    if (const uint16_t e = FetchWalkPage(block, index, page, b)) {
      a.depth = 0;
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
    while (a.depth > 0 && a.path[static_cast<size_t>(a.depth)].position == 0) --a.depth;
  a.pathValid = true;
  return 0;
}

uint16_t Engine::DoStepForward(FileBlock& block, int index, int32_t& record, std::string& key, bool prefetch) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  // What the step must move past: the caller's entry when the path is lost, else the entry the
  // path points at (none after a reset).
  const bool fromCaller = !a.pathValid;
  const bool hasReference = fromCaller || a.depth > 0;
  IndexItem reference;
  if (fromCaller) {
    reference.record = record;
    reference.SetKey(key);
    int32_t probe = record;
    bool found = false;
    if (const uint16_t e = Search(block, index, key, probe, found)) return e;
  }
  a.pathValid = false;
  PageBuffer* b = nullptr;
  int32_t child = a.root;
  if (a.depth > 0) {
    const PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
    if (at.position > b->page.count) return kBlockDamaged;
    if (!fromCaller) {
      if (at.position < 1) return kBlockDamaged;
      reference = b->page.Item(at.position);
    }
    child = b->page.ChildAt(at.position);
  }
  while (child != 0) {
    if (a.depth == kMaxDepth) return kBlockDamaged;
    ++a.depth;
    a.path[static_cast<size_t>(a.depth)] = PathEntry{child, 0};
    if (const uint16_t e = FetchWalkPage(block, index, child, b)) return e;
    child = b->page.leftChild;
  }
  bool gotEntry = false;
  if (a.depth > 0) {
    const int32_t current = a.path[static_cast<size_t>(a.depth)].page;
    if (!b || b->pageNumber != current || b->owner != &block || b->index != index)
      if (const uint16_t e = FetchWalkPage(block, index, current, b)) return e;
    while (a.depth > 1 && a.path[static_cast<size_t>(a.depth)].position >= b->page.count) {
      --a.depth;
      if (const uint16_t e = FetchWalkPage(block, index, a.path[static_cast<size_t>(a.depth)].page, b)) return e;
    }
    PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (at.position < b->page.count) {
      ++at.position;
      const IndexItem& item = b->page.Item(at.position);
      if (hasReference && CompareEntries(item.Key(), item.record, reference.Key(), reference.record, a.duplicates) <= 0)
        return kBlockDamaged;
      TakeEntry(item, record, key);
      gotEntry = true;
      // A walk reads the records of the next entries soon: ask for one a few entries ahead, so
      // that the memory is on its way while this one is dealt with.
      constexpr int kAhead = 16;
      if (prefetch && b->page.IsLeaf() && at.position + kAhead <= b->page.count)
        block.dataCache.Prefetch(block.SlotPosition(0, b->page.Item(at.position + kAhead).record),
                                 static_cast<size_t>(block.RecordLength()));
    } else {
      a.depth = 0;
    }
  }
  a.pathValid = true;
  return gotEntry ? 0 : kEndOfIndex;
}

uint16_t Engine::DoStepForwardMany(FileBlock& block, int index, size_t most, std::vector<int32_t>& records,
                                   int32_t& record, std::string& key, std::string_view limit) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  const auto pastLimit = [&](std::string_view k) { return !limit.empty() && k.substr(0, limit.size()) > limit; };
  size_t taken = 0;
  while (taken < most) {
    if (const uint16_t e = DoStepForward(block, index, record, key, false)) return e;
    if (pastLimit(key)) return kEndOfIndex;
    records.push_back(record);
    ++taken;
    // The rest of the leaf the step stands on, an entry at a time as DoStepForward would take
    // them (each after the one before, or the page is damaged), without looking it up again.
    if (a.depth == 0) continue;
    PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    PageBuffer* b = nullptr;
    if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
    if (!b->page.IsLeaf()) continue;
    const int32_t first = at.position;
    while (taken < most && at.position < b->page.count) {
      const IndexItem& before = b->page.Item(at.position);
      const IndexItem& item = b->page.Item(at.position + 1);
      if (CompareEntries(item.Key(), item.record, before.Key(), before.record, a.duplicates) <= 0) return kBlockDamaged;
      ++at.position;
      if (pastLimit(item.Key())) {
        TakeEntry(item, record, key);
        return kEndOfIndex;
      }
      records.push_back(item.record);
      ++taken;
    }
    if (at.position != first) TakeEntry(b->page.Item(at.position), record, key);
  }
  return 0;
}

uint16_t Engine::DoStepBack(FileBlock& block, int index, int32_t& record, std::string& key) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  // As for StepForward: move strictly before the caller's entry or the one the path points at.
  const bool fromCaller = !a.pathValid;
  const bool hasReference = fromCaller || a.depth > 0;
  IndexItem reference;
  reference.record = record;
  reference.SetKey(key);
  if (!a.pathValid) {
    int32_t r = record;
    std::string k = key;
    uint16_t e = DoLocateKey(block, index, r, k, 0);
    if (e == kEntryNotFound) {
      e = DoLocateKey(block, index, record, key, -1);
      return e;
    }
    if (e != 0) return e;
  }
  a.pathValid = false;
  PageBuffer* b = nullptr;
  int32_t child = a.root;
  if (a.depth > 0) {
    PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
    if (!fromCaller) {
      if (at.position < 1 || at.position > b->page.count) return kBlockDamaged;
      reference = b->page.Item(at.position);
    }
    --at.position;
    if (at.position < 0 || at.position > b->page.count) return kBlockDamaged;
    child = b->page.ChildAt(at.position);
  }
  while (child != 0) {
    if (a.depth == kMaxDepth) return kBlockDamaged;
    if (const uint16_t e = FetchWalkPage(block, index, child, b)) return e;
    ++a.depth;
    a.path[static_cast<size_t>(a.depth)] = PathEntry{child, b->page.count};
    child = b->page.ChildAt(b->page.count);
  }
  bool gotEntry = false;
  if (a.depth > 0) {
    while (a.depth > 1 && a.path[static_cast<size_t>(a.depth)].position == 0) --a.depth;
    const PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (at.position <= 0) {
      a.depth = 0;
    } else {
      if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
      if (at.position > b->page.count) return kBlockDamaged;
      const IndexItem& item = b->page.Item(at.position);
      if (hasReference && CompareEntries(item.Key(), item.record, reference.Key(), reference.record, a.duplicates) >= 0)
        return kBlockDamaged;
      TakeEntry(item, record, key);
      gotEntry = true;
    }
  }
  a.pathValid = true;
  return gotEntry ? 0 : kBeginningOfIndex;
}

uint16_t Engine::DoLocateKey(FileBlock& block, int index, int32_t& record, std::string& key, int direction) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  int32_t probe = record;
  bool found = false;
  if (const uint16_t e = Search(block, index, key, probe, found)) return e;
  if (found) {
    PageBuffer* b = nullptr;
    const PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
    TakeEntry(b->page.Item(at.position), record, key);
    return 0;
  }
  if (direction > 0) return DoStepForward(block, index, record, key);
  if (direction < 0) {
    if (a.depth == 0) return kBeginningOfIndex;
    PageBuffer* b = nullptr;
    const PathEntry& at = a.path[static_cast<size_t>(a.depth)];
    if (const uint16_t e = FetchWalkPage(block, index, at.page, b)) return e;
    if (at.position < 1 || at.position > b->page.count) return kBlockDamaged;
    TakeEntry(b->page.Item(at.position), record, key);
    return 0;
  }
  return kEntryNotFound;
}

uint16_t Engine::DoLocateAtLeast(FileBlock& block, int index, int32_t& record, std::string& key) {
  record = 0;
  int32_t probe = 0;
  bool found = false;
  uint16_t e = Search(block, index, key, probe, found);
  if (e == 0 && found) {
    AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
    PageBuffer* b = nullptr;
    e = FetchWalkPage(block, index, a.path[static_cast<size_t>(a.depth)].page, b);
    if (e == 0) TakeEntry(b->page.Item(a.path[static_cast<size_t>(a.depth)].position), record, key);
  } else if (e == 0) {
    e = DoStepForward(block, index, record, key);
  }
  return Unfound(e) ? kNoEntryAtLeast : e;
}

void Engine::LocateAfter(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  if (!Begin(handle, index)) return;
  FileBlock& block = *handle;
  const size_t length = static_cast<size_t>(block.areas[static_cast<size_t>(index)].keyLength);
  // The smallest key greater than every entry with this key.
  if (key.size() > length) key.resize(length);
  if (key.size() < length) {
    key.push_back('\0');
  } else {
    size_t at = length;
    while (at > 0) {
      --at;
      auto& byte = reinterpret_cast<unsigned char&>(key[at]);
      if (byte != 255) {
        ++byte;
        break;
      }
      byte = 0;
      if (at == 0) {
        block.areas[static_cast<size_t>(index)].depth = 0;
        block.areas[static_cast<size_t>(index)].pathValid = true;
        return Finish(kNoEntryAfter, handle, true);
      }
    }
  }
  const uint16_t e = DoLocateAtLeast(block, index, recordNumber, key);
  Finish(Unfound(e) ? kNoEntryAfter : e, handle, true);
}

}  // namespace vx
