// B-tree changes: InsertKey (with rotation into a sibling and the 31/31 split) and
// RemoveKey (with borrow and merge). Page pointers are fetched again by number after work on
// another level: only the last few pages touched are sure to stay in the pool.
#include "store/private/btree.h"

#include <algorithm>
#include <vector>

#include "store/engine.h"
#include "store/errors.h"
#include "store/private/block_journal.h"

namespace vx {

using namespace engine_error;

// Forwarders to the engine that add this tree's block and index; every page access below goes
// through them.
uint16_t BTree::FetchPage(int32_t page, PageBuffer*& buffer) { return engine_.FetchPage(block_, index_, page, buffer); }
uint16_t BTree::NewPage(int32_t& page, PageBuffer*& buffer) { return engine_.NewPage(block_, index_, page, buffer); }
uint16_t BTree::ReleasePage(PageBuffer& buffer) { return engine_.ReleasePage(buffer); }
uint16_t BTree::JournalPage(PageBuffer& buffer) { return engine_.JournalPage(block_, buffer); }
uint16_t BTree::RecordIndexHeaderOnce(int32_t link) { return engine_.RecordIndexHeaderOnce(block_, index_, link); }

// What a level hands up to its parent: present when an insert below left an item over, either the
// entry itself at a null child or the middle of a split whose child is the new right page.
struct BTree::Promotion {
  bool present = false;
  IndexItem item;
};

namespace {

// Binary search of a page as the engine has always done it. Returns whether the entry is
// present (at `mid`); otherwise `hi` is the item before which it belongs (0 = leftmost).
bool SearchPage(const IndexPage& page, std::string_view key, int32_t record, bool duplicates, int& hi, int& mid) {
  // Equal keys move both bounds, so lo passes hi by two only on a match. Example: three items, key
  // equal to item 2: mid is 2, hi becomes 1 and lo 3, so it is found; on a miss the loop ends with
  // lo = hi + 1.
  int lo = 1;
  hi = page.count;
  mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const IndexItem& item = page.Item(mid);
    const int c = CompareEntries(key, record, item.Key(), item.record, duplicates);
    if (c <= 0) hi = mid - 1;
    if (c >= 0) lo = mid + 1;
  }
  return lo - hi > 1;
}

}  // namespace

uint16_t BTree::InsertBelow(int32_t page, int32_t parent, int positionInParent, int depth, const IndexItem& entry,
                            bool& duplicate, Promotion& promoted) {
  promoted.present = false;
  // Below a leaf: the entry itself goes back up, to be put into the leaf at the position the
  // search found.
  if (page == 0) {
    promoted.present = true;
    promoted.item = entry;
    return 0;
  }
  // Pages that loop would recurse without end; past kMaxDepth the block is taken as damaged.
  if (depth > kMaxDepth) return kBlockDamaged;
  PageBuffer* b = nullptr;
  if (const uint16_t e = FetchPage(page, b)) return e;
  const AreaDescriptor& a = area_;
  int hi = 0, mid = 0;
  if (SearchPage(b->page, entry.Key(), entry.record, a.duplicates, hi, mid)) {
    duplicate = true;
    return 0;
  }
  // hi is also the child's position in this page, which its split or rotation needs to find the
  // separator in this page.
  const int32_t child = b->page.ChildAt(hi);
  Promotion below;
  if (const uint16_t e = InsertBelow(child, page, hi, depth + 1, entry, duplicate, below)) return e;
  if (!below.present) return 0;
  return InsertIntoPage(page, parent, positionInParent, hi + 1, below.item, promoted);
}

uint16_t BTree::InsertIntoPage(int32_t page, int32_t parent, int positionInParent, int at, const IndexItem& item,
                               Promotion& promoted) {
  promoted.present = false;
  PageBuffer* b = nullptr;
  if (const uint16_t e = FetchPage(page, b)) return e;
  if (at < 1 || at > b->page.count + 1) return kBlockDamaged;
  // Journaled before its first change, so a rollback can restore it.
  if (const uint16_t e = JournalPage(*b)) return e;
  // With room the item simply goes in; only a full page rotates or splits.
  if (b->page.count < kMaxItems) {
    b->page.InsertItem(at, item);
    engine_.MarkPageChanged(*b);
    return 0;
  }
  // The root has no parent and so no sibling: it always splits.
  if (parent != 0) {
    bool rotated = false;
    if (const uint16_t e = TryRotation(page, parent, positionInParent, at, item, rotated)) return e;
    if (rotated) return 0;
  }

  // Split: of the 63 items, 1-31 stay, 32 goes up, 33-63 go to the new page.
  std::vector<IndexItem> items;
  if (const uint16_t e = FetchPage(page, b)) return e;
  items.reserve(kMaxItems + 1);
  for (int i = 1; i <= b->page.count; ++i) items.push_back(b->page.Item(i));
  items.insert(items.begin() + (at - 1), item);

  int32_t newPage = 0;
  PageBuffer* n = nullptr;
  if (const uint16_t e = NewPage(newPage, n)) return e;
  const AreaDescriptor& a = area_;
  if (const uint16_t e = RecordIndexHeaderOnce(a.reusedSlot ? a.freeHead : -2)) return e;
  // NewPage may have pushed this page's buffer out, so b is fetched again before it is written.
  if (const uint16_t e = FetchPage(page, b)) return e;

  IndexItem middle = items[kMinItems];
  n->page.count = kMinItems;
  // The middle item's old child becomes the new page's leftmost child; the middle then points at
  // the new page, so the parent sees it right of the separator.
  n->page.leftChild = middle.child;
  for (int i = 1; i <= kMinItems; ++i) n->page.Item(i) = items[static_cast<size_t>(kMinItems + i)];
  b->page.count = kMinItems;
  for (int i = 1; i <= kMinItems; ++i) b->page.Item(i) = items[static_cast<size_t>(i - 1)];
  middle.child = newPage;
  engine_.MarkPageChanged(*b);
  engine_.MarkPageChanged(*n);
  promoted.present = true;
  promoted.item = middle;
  return 0;
}

// Instead of splitting a full page, shares its items and the new one with a sibling through their
// separator in the parent; nothing changes when the sibling is full too.
uint16_t BTree::TryRotation(int32_t page, int32_t parent, int positionInParent, int at, const IndexItem& item,
                            bool& rotated) {
  rotated = false;
  PageBuffer* p = nullptr;
  PageBuffer* pb = nullptr;
  PageBuffer* sb = nullptr;
  if (const uint16_t e = FetchPage(parent, pb)) return e;
  const int c = positionInParent;
  if (c < 0 || c > pb->page.count || pb->page.count == 0) return kBlockDamaged;
  const bool right = c < pb->page.count;  // the right neighbour unless P is the last child
  const int32_t sibling = pb->page.ChildAt(right ? c + 1 : c - 1);
  if (const uint16_t e = FetchPage(sibling, sb)) return e;
  if (sb->page.count >= kMaxItems) return 0;
  if (const uint16_t e = FetchPage(page, p)) return e;
  if (const uint16_t e = JournalPage(*pb)) return e;
  if (const uint16_t e = JournalPage(*sb)) return e;

  PageBuffer* leftPage = right ? p : sb;
  PageBuffer* rightPage = right ? sb : p;
  // The parent's item between the two pages, whichever side the sibling is on.
  const int separator = right ? c + 1 : c;
  std::vector<IndexItem> sequence;
  sequence.reserve(2 * kMaxItems + 2);
  for (int i = 1; i <= leftPage->page.count; ++i) sequence.push_back(leftPage->page.Item(i));
  if (right) sequence.insert(sequence.begin() + (at - 1), item);  // P is the left page
  IndexItem down = pb->page.Item(separator);
  // The separator comes down between the pages, carrying the right page's leftmost child.
  down.child = rightPage->page.leftChild;
  sequence.push_back(down);
  const size_t rightStart = sequence.size();
  for (int i = 1; i <= rightPage->page.count; ++i) sequence.push_back(rightPage->page.Item(i));
  if (!right) sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(rightStart) + (at - 1), item);

  const int total = static_cast<int>(sequence.size());
  // Example: a left side of 63 items with the new one, the separator and a right page of 40 make
  // 104; the first 52 stay left, item 52 goes up and the other 51 go right.
  const int leftCount = total / 2;
  IndexItem up = sequence[static_cast<size_t>(leftCount)];
  leftPage->page.count = static_cast<uint16_t>(leftCount);
  for (int i = 1; i <= leftCount; ++i) leftPage->page.Item(i) = sequence[static_cast<size_t>(i - 1)];
  rightPage->page.leftChild = up.child;
  rightPage->page.count = static_cast<uint16_t>(total - 1 - leftCount);
  for (int i = 1; i <= rightPage->page.count; ++i)
    rightPage->page.Item(i) = sequence[static_cast<size_t>(leftCount + i)];
  up.child = rightPage->pageNumber;
  pb->page.Item(separator) = up;
  engine_.MarkPageChanged(*p);
  engine_.MarkPageChanged(*pb);
  engine_.MarkPageChanged(*sb);
  rotated = true;
  return 0;
}

uint16_t BTree::Insert(int32_t recordNumber, std::string_view key) {
  AreaDescriptor& a = area_;
  // A key longer than the area's key length is refused before anything is marked or journaled.
  if (static_cast<int>(key.size()) > a.keyLength) return kKeyTooLong;
  if (const uint16_t e = engine_.MarkModified(block_)) return e;
  engine_.BeginJournalOperation(block_, index_, true);
  ++a.generation;  // every walk's position on this index is lost

  IndexItem entry;
  entry.record = recordNumber;
  entry.SetKey(key);
  bool duplicate = false;
  Promotion promoted;
  // The root has no parent (0) and no position in one (-1).
  uint16_t e = InsertBelow(a.root, 0, -1, 1, entry, duplicate, promoted);
  if (e == 0 && promoted.present) {
    // The root split (or the index was empty): a new root of one item.
    int32_t rootPage = 0;
    PageBuffer* r = nullptr;
    e = NewPage(rootPage, r);
    if (e == 0) e = RecordIndexHeaderOnce(a.reusedSlot ? a.freeHead : -2);
    if (e == 0) {
      r->page.count = 1;
      // The old root (0 when the index was empty) is the left child and the promoted item's child
      // the right.
      r->page.leftChild = a.root;
      r->page.Item(1) = promoted.item;
      engine_.MarkPageChanged(*r);
      a.root = rootPage;
      a.headerDirty = true;
    }
  }
  if (e == 0) e = EndOperation(duplicate ? 0 : +1);
  if (block_.journaled) e = engine_.CompleteJournaled(block_, e, kInsertKeyRolledBack, index_);
  if (e != 0) return e;
  // A duplicate is reported only once the operation has ended without error.
  return duplicate ? kEntryPresent : 0;
}

// Closes an insert or remove: the index header is recorded in the journal before entryCount
// changes, and the journal is flushed before WriteBackBlock writes any page, unless the work is
// deferred to the commit.
uint16_t BTree::EndOperation(int entryChange) {
  AreaDescriptor& a = area_;
  // In a transaction the pages and the header wait for the commit (or for the pool, which
  // flushes the journal before writing a page imaged since): one flush for many operations.
  // A page taken from the free list is the exception: its header goes to the disk now.
  const bool deferred = block_.journal->inTransaction && !block_.journal->operation.tookFreeSlot;
  if (block_.journaled) {
    if (const uint16_t e = RecordIndexHeaderOnce(-2)) return e;
    if (!deferred)
      if (const uint16_t e = engine_.FlushJournal(block_)) return e;
  }
  if (entryChange != 0) {
    a.entryCount += entryChange;
    a.headerDirty = true;
  }
  if (!block_.journaled || deferred) return 0;
  if (const uint16_t e = engine_.WriteBackBlock(block_, false)) return e;
  return block_.journal->operation.tookFreeSlot ? engine_.FlushFile(block_, block_.indexFile)
                                                : engine_.FlushOperation(block_, block_.indexFile);
}

// Takes the last item out of the subtree at page, descending through each last item's child to the
// leaf, and repairs each level above that falls below kMinItems on the way back.
uint16_t BTree::RemoveLast(int32_t page, int depth, IndexItem& last, bool& underflow) {
  underflow = false;
  if (depth > kMaxDepth) return kBlockDamaged;
  PageBuffer* b = nullptr;
  if (const uint16_t e = FetchPage(page, b)) return e;
  const int n = b->page.count;
  if (n == 0) return kBlockDamaged;
  const int32_t child = b->page.Item(n).child;
  if (child == 0) {
    if (const uint16_t e = JournalPage(*b)) return e;
    last = b->page.Item(n);
    b->page.count = static_cast<uint16_t>(n - 1);
    engine_.MarkPageChanged(*b);
    underflow = b->page.count < kMinItems;
    return 0;
  }
  bool childUnder = false;
  if (const uint16_t e = RemoveLast(child, depth + 1, last, childUnder)) return e;
  if (!childUnder) return 0;
  // The last child sits at position n, so Repair borrows from or merges with its left sibling.
  return Repair(page, n, underflow);
}

uint16_t BTree::RemoveBelow(int32_t page, int depth, std::string_view key, int32_t record, bool& found,
                            bool& underflow) {
  found = false;
  underflow = false;
  if (page == 0) return 0;
  if (depth > kMaxDepth) return kBlockDamaged;
  PageBuffer* b = nullptr;
  if (const uint16_t e = FetchPage(page, b)) return e;
  const AreaDescriptor& a = area_;
  int hi = 0, mid = 0;
  const bool here = SearchPage(b->page, key, record, a.duplicates, hi, mid);
  const int32_t child = b->page.ChildAt(hi);

  if (here && child == 0) {  // in a leaf
    found = true;
    if (const uint16_t e = JournalPage(*b)) return e;
    b->page.RemoveItem(mid);
    engine_.MarkPageChanged(*b);
    underflow = b->page.count < kMinItems;
    return 0;
  }
  if (here) {  // in an inner page: its predecessor from the leaves takes its place
    found = true;
    IndexItem predecessor;
    bool leafUnder = false;
    // On a match hi is mid - 1, so this is the subtree just left of item mid and its last item the
    // predecessor.
    if (const uint16_t e = RemoveLast(child, depth + 1, predecessor, leafUnder)) return e;
    if (const uint16_t e = FetchPage(page, b)) return e;
    if (const uint16_t e = JournalPage(*b)) return e;
    // Only key and record move up; the slot keeps its own child pointer.
    predecessor.child = b->page.Item(mid).child;
    b->page.Item(mid) = predecessor;
    engine_.MarkPageChanged(*b);
    if (!leafUnder) return 0;
    return Repair(page, mid - 1, underflow);
  }
  bool childUnder = false;
  if (const uint16_t e = RemoveBelow(child, depth + 1, key, record, found, childUnder)) return e;
  if (!childUnder) return 0;
  return Repair(page, hi, underflow);
}

// Fixes child c of parent after it fell below kMinItems: it borrows through the separator from a
// sibling (the right one unless c is last) with enough items, or else merges the two and releases
// one page, which may leave the parent short in turn.
uint16_t BTree::Repair(int32_t parent, int c, bool& underflow) {
  underflow = false;
  PageBuffer* pb = nullptr;
  PageBuffer* cb = nullptr;
  PageBuffer* sb = nullptr;
  if (const uint16_t e = FetchPage(parent, pb)) return e;
  const int n = pb->page.count;
  if (c < 0 || c > n || n == 0) return kBlockDamaged;
  const bool useRight = c < n;
  const int32_t childPage = pb->page.ChildAt(c);
  const int32_t siblingPage = pb->page.ChildAt(useRight ? c + 1 : c - 1);
  // Damaged pages may name one page twice: moving items between it and itself never ends.
  if (childPage == siblingPage || childPage == parent || siblingPage == parent) return kBlockDamaged;
  if (const uint16_t e = FetchPage(childPage, cb)) return e;
  if (const uint16_t e = FetchPage(siblingPage, sb)) return e;
  if (const uint16_t e = FetchPage(parent, pb)) return e;
  IndexPage& P = pb->page;
  IndexPage& C = cb->page;
  IndexPage& S = sb->page;
  // Untrusted pages: the moves below must stay inside a page.
  if (C.count >= kMinItems || C.count + 1 + S.count > 2 * kMaxItems) return kBlockDamaged;
  for (PageBuffer* x : {pb, cb, sb})
    if (const uint16_t e = JournalPage(*x)) return e;

  if (useRight) {
    IndexItem down = P.Item(c + 1);
    down.child = S.leftChild;
    C.InsertItem(C.count + 1, down);
    // Example: C at 30 and S at 40 give k = 5: the separator comes down as C's item 31, S's items
    // 1-4 follow, item 5 goes up and S keeps 35. With S at 31 or fewer k is 0 and the pages merge.
    const int k = (S.count - 30) / 2;
    if (k > 0) {
      for (int i = 1; i <= k - 1; ++i) C.InsertItem(C.count + 1, S.Item(i));
      IndexItem up = S.Item(k);
      // S's new leftmost child is the old child of the item going up, which now points at S.
      S.leftChild = up.child;
      up.child = siblingPage;
      P.Item(c + 1) = up;
      for (int i = k + 1; i <= S.count; ++i) S.Item(i - k) = S.Item(i);
      S.count = static_cast<uint16_t>(S.count - k);
    } else {
      if (C.count + S.count > kMaxItems) return kBlockDamaged;
      // Merging: C takes the separator and all of S, the separator leaves P and S's page is
      // released.
      for (int i = 1; i <= S.count; ++i) C.InsertItem(C.count + 1, S.Item(i));
      P.RemoveItem(c + 1);
      engine_.MarkPageChanged(*pb);
      engine_.MarkPageChanged(*cb);
      if (const uint16_t e = ReleasePage(*sb)) return e;
      underflow = P.count < kMinItems;
      return 0;
    }
  } else {
    // m is the slot after S's last item, where the separator comes down in a merge. Example: S at
    // 40 and C at 30 give m = 41, k = 5: C shifts up by 5, the separator becomes its item 5, S's
    // items 37-40 fill 1-4, item 36 goes up, and both keep 35.
    const int m = S.count + 1;
    const int k = (m - 31) / 2;
    if (m >= 33) {
      for (int i = C.count; i >= 1; --i) C.Item(i + k) = C.Item(i);
      IndexItem down = P.Item(c);
      down.child = C.leftChild;
      C.Item(k) = down;
      for (int j = 1; j <= k - 1; ++j) C.Item(j) = S.Item(m - k + j);
      IndexItem up = S.Item(m - k);
      C.leftChild = up.child;
      up.child = childPage;
      P.Item(c) = up;
      S.count = static_cast<uint16_t>(m - k - 1);
      C.count = static_cast<uint16_t>(C.count + k);
    } else {
      if (m + C.count > kMaxItems) return kBlockDamaged;
      // Merging into S: the separator and all of C go after S's items, and C's page is released.
      IndexItem down = P.Item(c);
      down.child = C.leftChild;
      S.Item(m) = down;
      for (int i = 1; i <= C.count; ++i) S.Item(m + i) = C.Item(i);
      S.count = static_cast<uint16_t>(m + C.count);
      P.RemoveItem(c);
      engine_.MarkPageChanged(*pb);
      engine_.MarkPageChanged(*sb);
      if (const uint16_t e = ReleasePage(*cb)) return e;
      underflow = P.count < kMinItems;
      return 0;
    }
  }
  engine_.MarkPageChanged(*pb);
  engine_.MarkPageChanged(*cb);
  engine_.MarkPageChanged(*sb);
  return 0;
}

uint16_t BTree::Remove(int32_t recordNumber, std::string_view key) {
  AreaDescriptor& a = area_;
  if (const uint16_t e = engine_.MarkModified(block_)) return e;
  engine_.BeginJournalOperation(block_, index_, false);
  ++a.generation;
  uint16_t e = RecordIndexHeaderOnce(-2);

  bool found = false, underflow = false;
  if (e == 0) e = RemoveBelow(a.root, 1, key, recordNumber, found, underflow);
  if (e == 0 && found && a.root != 0) {
    PageBuffer* r = nullptr;
    e = FetchPage(a.root, r);
    if (e == 0 && r->page.count == 0) {
      // The root emptied: its only child (or nothing) becomes the root.
      e = JournalPage(*r);
      if (e == 0) {
        a.root = r->page.leftChild;
        a.headerDirty = true;
        e = ReleasePage(*r);
      }
    }
  }
  if (e == 0) e = EndOperation(found ? -1 : 0);
  if (block_.journaled) e = engine_.CompleteJournaled(block_, e, kRemoveKeyRolledBack, index_);
  if (e != 0) return e;
  // A missing entry still runs EndOperation, with no change to the count, and is reported after
  // it.
  return found ? 0 : kEntryNotPresent;
}

}  // namespace vx
