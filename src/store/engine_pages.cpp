// The engine's side of the page pool: reading a page into a buffer, writing a changed one back
// under the write-ahead rule (a page whose before-image waits in the journal is written only
// after the journal is flushed), taking new pages and giving them back.
#include <vector>

#include "store/engine.h"
#include "store/errors.h"
#include "store/private/block_journal.h"
#include "store/private/page_pool.h"

namespace vx {

using namespace engine_error;

int Engine::BufferCount() const { return static_cast<int>(pool_->Size()); }
void Engine::MarkPageChanged(PageBuffer& buffer) { buffer.changed = true; }
std::vector<const PageBuffer*> Engine::RingFromLeastRecent() const { return pool_->FromLeastRecent(); }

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
  if (PageBuffer* held = pool_->Find(&block, index, page)) {
    buffer = held;
    return 0;
  }
  if (const uint16_t e = ValidPage(block, index, page)) return e;
  PageBuffer& b = pool_->LeastRecent();
  if (const uint16_t e = WriteBeforeReuse(b)) return e;
  pool_->Forget(b);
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
  pool_->Hold(b, &block, index, page);
  buffer = &b;
  return 0;
}

uint16_t Engine::PeekPage(FileBlock& block, int index, int32_t page, PageBuffer*& held, const uint8_t*& packed) {
  packed = nullptr;
  held = pool_->Find(&block, index, page);
  if (held) return 0;
  if (const uint16_t e = ValidPage(block, index, page)) return e;
  const AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  uint16_t e = 0;
  packed = block.indexCache.Peek(files_, block.indexFile, block.SlotPosition(index, page),
                                 static_cast<size_t>(a.slotSize), e);
  return e;
}

uint16_t Engine::NewPage(FileBlock& block, int index, int32_t& page, PageBuffer*& buffer) {
  PageBuffer& b = pool_->LeastRecent();
  if (const uint16_t e = WriteBeforeReuse(b)) return e;
  pool_->Forget(b);
  if (const uint16_t e = AllocateSlot(block, index, page)) return e;
  ++block.journal->operation.pagesTaken;
  b.page.count = 0;
  b.page.leftChild = 0;
  pool_->Hold(b, &block, index, page);
  // A page taken from the free list overwrites its link, which only the header image
  // restores: writing it flushes the journal first.
  b.journaled = block.journaled && block.areas[static_cast<size_t>(index)].reusedSlot;
  buffer = &b;
  return 0;
}

uint16_t Engine::ReleasePage(PageBuffer& buffer) {
  FileBlock& block = *buffer.owner;
  // The free-list link overwrites the page on disk: its before-image must be safe first.
  if (block.journaled)
    if (const uint16_t e = FlushJournal(block)) return e;
  if (const uint16_t e = FreeSlot(block, buffer.index, buffer.pageNumber)) return e;
  pool_->Forget(buffer);
  pool_->MoveFreeToLeastRecent();
  return 0;
}

uint16_t Engine::WriteBackBlock(FileBlock& block, bool release) {
  for (PageBuffer* b : pool_->BuffersOf(&block)) {
    if (b->changed)
      if (const uint16_t e = WriteBuffer(*b)) return e;
    if (release) pool_->Forget(*b);
  }
  if (release) pool_->MoveFreeToLeastRecent();
  for (int k = 1; k <= block.indexCount; ++k)
    if (block.areas[static_cast<size_t>(k)].headerDirty)
      if (const uint16_t e = WriteIndexHeader(block, k)) return e;
  return 0;
}

void Engine::DropBlockPages(FileBlock& block) { pool_->ForgetAllOf(&block); }

}  // namespace vx
