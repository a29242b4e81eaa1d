// The slot allocator and the record operations of the data file.
#include <array>
#include <vector>

#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/private/block_journal.h"

namespace vx {

using namespace engine_error;

uint16_t Engine::AllocateSlot(FileBlock& block, int area, int32_t& slot) {
  AreaDescriptor& a = block.Area(area);
  a.headerDirty = true;
  // Only the first page an index operation takes may come from the free list: the journal can
  // restore one destroyed free-list link per operation, so later pages are appended.
  const bool appendOnly = area != 0 && block.journaled && block.journal->operation.pagesTaken > 0;
  if (a.freeHead == -1 || appendOnly) {
    a.reusedSlot = false;
    if (a.allocatedCount == INT32_MAX) return kBlockDamaged;
    ++a.allocatedCount;
    slot = a.allocatedCount;
    if (area != 0 && slot > block.rowCount) {
      const int64_t at = static_cast<int64_t>(block.rowCount + 1) * block.rowSize;
      if (const uint16_t e = AppendIndexRow(block, at)) {
        --a.allocatedCount;
        return e;
      }
      ++block.rowCount;
    }
    return 0;
  }
  if (a.freeHead < 1 || a.freeHead > a.allocatedCount) return kFreeListDamaged;
  uint8_t bytes[4];
  const int64_t at = block.SlotPosition(area, a.freeHead);
  if (const uint16_t e = area == 0 ? ReadData(block, at, bytes, 4) : ReadIndex(block, at, bytes, 4)) return e;
  const int32_t link = GetI32(bytes);
  if (link != -1 && (link < 1 || link > a.allocatedCount)) return kFreeListDamaged;
  slot = a.freeHead;
  a.freeHead = link;
  a.reusedSlot = true;
  block.journal->operation.tookFreeSlot = true;
  --a.freeCount;
  return 0;
}

uint16_t Engine::AppendIndexRow(FileBlock& block, int64_t position) {
  const std::vector<uint8_t> zeros(static_cast<size_t>(block.rowSize), 0);
  return WriteIndex(block, position, zeros.data(), zeros.size());
}

uint16_t Engine::FreeSlot(FileBlock& block, int area, int32_t slot) {
  AreaDescriptor& a = block.Area(area);
  a.headerDirty = true;
  uint8_t bytes[4];
  PutI32(bytes, a.freeHead);
  const int64_t at = block.SlotPosition(area, slot);
  if (const uint16_t e = area == 0 ? WriteData(block, at, bytes, 4) : WriteIndex(block, at, bytes, 4)) return e;
  a.freeHead = slot;
  ++a.freeCount;
  return 0;
}

uint16_t Engine::DoInsertRecord(FileBlock& block, int32_t& recordNumber, std::span<const uint8_t> record) {
  if (const uint16_t e = MarkModified(block)) return e;
  AreaDescriptor& data = block.areas[0];
  const AreaDescriptor before = data;
  std::array<uint8_t, kIndexHeaderSize> image{};
  if (block.journaled) {
    BeginJournalOperation(block, 0, true);
    EncodeAreaHeader(block, 0, image.data());
  }

  int32_t slot = 0;
  uint16_t e = AllocateSlot(block, 0, slot);
  if (e == 0) recordNumber = slot;
  const bool deferred = block.journal->inTransaction && !block.journal->operation.tookFreeSlot;
  if (e == 0 && block.journaled) {
    e = RecordHeaderImage(block, 0, image.data(), data.reusedSlot ? data.freeHead : -2);
    // In a transaction a slot past the end needs no flush yet: no image describes it, and the
    // header that counts it is written by the commit, after the journal. A reused slot's link
    // is overwritten now, so its image must be safe first.
    if (e == 0 && !deferred) e = FlushJournal(block);
    // Nothing reached the data file yet: take the allocation back in memory, either way.
    if (e != 0) data = before;
  }
  if (e == 0) {
    // A transaction's records past the end wait and go to the file together.
    e = deferred ? block.dataCache.WriteLater(files_, block.dataFile, block.SlotPosition(0, slot), record.data(),
                                              record.size())
                 : WriteData(block, block.SlotPosition(0, slot), record.data(), record.size());
    if (e != 0) {
      if (data.reusedSlot) {
        data.freeHead = slot;
        ++data.freeCount;
      } else {
        --data.allocatedCount;
      }
    }
  }
  if (!block.journaled) return e;
  if (e == 0 && !deferred) e = WriteDataHeader(block);
  if (e == 0) e = block.journal->operation.tookFreeSlot ? FlushDataFile(block) : FlushOperation(block, block.dataFile);
  return CompleteJournaled(block, e, kInsertRecordRolledBack);
}

uint16_t Engine::DoRemoveRecord(FileBlock& block, int32_t recordNumber) {
  if (const uint16_t e = MarkModified(block)) return e;
  uint16_t e = 0;
  if (block.journaled) {
    // The freed slot's first bytes become the free-list link: the record is imaged whole.
    BeginJournalOperation(block, 0, false);
    std::array<uint8_t, kIndexHeaderSize> image{};
    EncodeAreaHeader(block, 0, image.data());
    e = RecordHeaderImage(block, 0, image.data(), -2);
    if (e == 0) e = JournalRecord(block, recordNumber);
    if (e == 0) e = FlushJournal(block);
  }
  if (e == 0) e = FreeSlot(block, 0, recordNumber);
  if (!block.journaled) return e;
  if (e == 0) e = WriteDataHeader(block);
  if (e == 0) e = FlushOperation(block, block.dataFile);
  return CompleteJournaled(block, e, kRemoveRecordRolledBack);
}

uint16_t Engine::DoWriteRecord(FileBlock& block, int32_t recordNumber, std::span<const uint8_t> record) {
  const int64_t at = block.SlotPosition(0, recordNumber);
  if (!block.journaled) return WriteData(block, at, record.data(), record.size());
  BeginJournalOperation(block, 0, false);
  uint16_t e = JournalRecord(block, recordNumber);
  if (e == 0) e = FlushJournal(block);
  if (e == 0) e = WriteData(block, at, record.data(), record.size());
  if (e == 0) e = FlushOperation(block, block.dataFile);
  // Undone, it reports what stopped it: there is no rolled-back number of its own.
  return CompleteJournaled(block, e, 0);
}

}  // namespace vx
