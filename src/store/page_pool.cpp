// The page pool: a ring of buffers kept in least-recently-used order.
//
// Ring rules:
//  1. head_ is the least recently used buffer; pool_[head_].next is the most recently used,
//     and following next from there visits the buffers from more to less recently used.
//  2. Touching a buffer makes it the most recently used: any buffer but the head is unlinked
//     and put right after the head; touching the head moves the head one step back (prev).
//  3. A miss always takes the head. A changed buffer is written back before it is reused.
//  4. Write-ahead: a changed page whose before-image is in the journal (journaled flag) is
//     never written before the journal has been flushed.
// held_ finds a held page in one step; it changes nothing of the order above.
#include <vector>

#include "store/engine.h"
#include "store/errors.h"

namespace vx {

using namespace engine_error;

void Engine::Touch(int node) {
  if (node == head_) {
    head_ = pool_[static_cast<size_t>(head_)].prev;
    return;
  }
  PageBuffer& n = pool_[static_cast<size_t>(node)];
  pool_[static_cast<size_t>(n.prev)].next = n.next;
  pool_[static_cast<size_t>(n.next)].prev = n.prev;
  PageBuffer& head = pool_[static_cast<size_t>(head_)];
  const int mostRecent = head.next;
  n.prev = head_;
  n.next = mostRecent;
  pool_[static_cast<size_t>(mostRecent)].prev = node;
  head.next = node;
}

std::vector<const PageBuffer*> Engine::RingFromLeastRecent() const {
  std::vector<const PageBuffer*> order;
  for (int node : NodesFromLeastRecent()) order.push_back(&pool_[static_cast<size_t>(node)]);
  return order;
}

void Engine::Forget(PageBuffer& buffer) {
  if (buffer.owner) held_.erase(HeldKey{buffer.owner, buffer.index, buffer.pageNumber});
  buffer.owner = nullptr;
  buffer.pageNumber = 0;
  buffer.changed = false;
  buffer.journaled = false;
}

uint16_t Engine::ValidPage(const FileBlock& block, int index, int32_t page) const {
  const AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  return page >= 1 && page <= a.allocatedCount ? 0 : kBlockDamaged;
}

uint16_t Engine::WriteBuffer(PageBuffer& buffer) {
  FileBlock& block = *buffer.owner;
  if (block.journaled && buffer.journaled)
    if (const uint16_t e = FlushJournal(block)) return e;
  const AreaDescriptor& a = block.areas[static_cast<size_t>(buffer.index)];
  std::vector<uint8_t>& bytes = scratch_;
  bytes.resize(PackedPageSize(buffer.page.count, a.keyLength));
  PackPage(buffer.page, a.keyLength, bytes.data());
  if (const uint16_t e =
          WriteIndex(block, block.SlotPosition(buffer.index, buffer.pageNumber), bytes.data(), bytes.size()))
    return e;
  buffer.changed = false;
  return 0;
}

uint16_t Engine::WriteBeforeReuse(PageBuffer& buffer) {
  // A block whose flush failed writes nothing more: its changed pages are dropped, and its
  // next open undoes what they belonged to.
  if (!buffer.owner || !buffer.changed || buffer.owner->broken) return 0;
  return WriteBuffer(buffer);
}

uint16_t Engine::FetchPage(FileBlock& block, int index, int32_t page, PageBuffer*& buffer) {
  if (auto it = held_.find(HeldKey{&block, index, page}); it != held_.end()) {
    Touch(it->second);
    buffer = &pool_[static_cast<size_t>(it->second)];
    return 0;
  }
  if (const uint16_t e = ValidPage(block, index, page)) return e;
  const int node = head_;
  PageBuffer& b = pool_[static_cast<size_t>(node)];
  if (const uint16_t e = WriteBeforeReuse(b)) return e;
  Forget(b);
  const AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  ++pageReads_;
  const int64_t position = block.SlotPosition(index, page);
  const auto size = static_cast<size_t>(a.slotSize);
  uint16_t e = 0;
  const uint8_t* bytes = block.indexCache.Peek(files_, block.indexFile, position, size, e);
  if (!bytes && e == 0) {
    scratch_.resize(size);
    e = ReadIndex(block, position, scratch_.data(), size);
    bytes = scratch_.data();
  }
  if (e == 0 && !UnpackPage(bytes, size, a.keyLength, b.page)) e = kBlockDamaged;
  if (e != 0) return e;
  b.owner = &block;
  b.index = index;
  b.pageNumber = page;
  b.changed = false;
  held_[HeldKey{&block, index, page}] = node;
  Touch(node);
  buffer = &b;
  return 0;
}

uint16_t Engine::NewPage(FileBlock& block, int index, int32_t& page, PageBuffer*& buffer) {
  const int node = head_;
  PageBuffer& b = pool_[static_cast<size_t>(node)];
  if (const uint16_t e = WriteBeforeReuse(b)) return e;
  Forget(b);
  if (const uint16_t e = AllocateSlot(block, index, page)) return e;
  ++block.operation.pagesTaken;
  b.owner = &block;
  b.index = index;
  b.pageNumber = page;
  b.changed = false;
  b.page.count = 0;
  b.page.leftChild = 0;
  // A page taken from the free list overwrites its link, which only the header image
  // restores: writing it flushes the journal first.
  b.journaled = block.journaled && block.areas[static_cast<size_t>(index)].reusedSlot;
  held_[HeldKey{&block, index, page}] = node;
  Touch(node);
  buffer = &b;
  return 0;
}

std::vector<int> Engine::NodesFromLeastRecent() const {
  std::vector<int> order;
  if (head_ < 0) return order;
  int node = head_;
  do {
    order.push_back(node);
    node = pool_[static_cast<size_t>(node)].prev;
  } while (node != head_);
  return order;
}

void Engine::FreeBuffersToLeastRecent() {
  for (int n : NodesFromLeastRecent())
    if (pool_[static_cast<size_t>(n)].owner) Touch(n);
}

uint16_t Engine::ReleasePage(PageBuffer& buffer) {
  FileBlock& block = *buffer.owner;
  // The free-list link overwrites the page on disk: its before-image must be safe first.
  if (block.journaled)
    if (const uint16_t e = FlushJournal(block)) return e;
  if (const uint16_t e = FreeSlot(block, buffer.index, buffer.pageNumber)) return e;
  Forget(buffer);
  FreeBuffersToLeastRecent();
  return 0;
}

uint16_t Engine::WriteBackBlock(FileBlock& block, bool release) {
  if (head_ >= 0) {
    for (int n : NodesFromLeastRecent()) {
      PageBuffer& b = pool_[static_cast<size_t>(n)];
      if (b.owner != &block) continue;
      if (b.changed)
        if (const uint16_t e = WriteBuffer(b)) return e;
      if (release) Forget(b);
    }
    if (release) FreeBuffersToLeastRecent();
  }
  for (int k = 1; k <= block.indexCount; ++k)
    if (block.areas[static_cast<size_t>(k)].headerDirty)
      if (const uint16_t e = WriteIndexHeader(block, k)) return e;
  return 0;
}

void Engine::DropBlockPages(FileBlock& block) {
  for (PageBuffer& b : pool_)
    if (b.owner == &block) Forget(b);
}

}  // namespace vx
