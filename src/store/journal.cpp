// The before-image journal of a journaled block (format: doc/journal.md).
//
// Rules:
//  1. Each operation (InsertRecord, RemoveRecord, WriteRecord, InsertKey, RemoveKey) records
//     every header, page and record it changes, once, with its contents from before the
//     operation; inside a transaction a page or record is recorded once for the whole
//     transaction, a header once per operation (each can restore one overwritten free link),
//     except an insert's that takes no free slot while the area has grown little since the
//     transaction's last image of it.
//  2. A record reaches the journal file, and the journal is flushed, before the thing it
//     describes is written: pages through the write-ahead rule of the pool (and before a freed
//     or reused page's link is written), headers because they are written only at the
//     operation's end (in a transaction at the commit, which flushes the journal first). A
//     record appended past the header's count needs no image of its own: it waits until the
//     journal holding the data header's image from before it is flushed (SecureAppends).
//  2a. A failed flush ends the block's writing (FlushFile): nothing is retried or rolled back
//     in memory; the next open rolls back from the journal on the disk.
//  3. The operation ends with everything written and flushed, then CommitJournal cuts the
//     journal to its one head byte; in a transaction only CommitTransaction does, after the
//     data and index files are flushed. A journal longer than one byte means an unfinished
//     operation or transaction.
//  4. RollBack checks every record against the files before it changes anything, then applies
//     them last first, so that the earliest image of each thing is the one left; it writes the
//     restored headers, cuts the data file after the restored count's last slot, and flushes
//     the data and index files before the journal is emptied.
#include <algorithm>
#include <array>
#include <vector>

#include "host/crc32c.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/file_layout.h"
#include "store/private/journal_format.h"
#include "store/private/page_pool.h"

namespace vx {

using namespace engine_error;

using namespace journal_format;

uint16_t Engine::OpenJournal(FileBlock& block, const std::string& path, bool journaled, bool readOnly, bool& existed) {
  block.journalFile.path = path;
  existed = false;
  const uint16_t e = files_.FileOpen(block.journalFile, readOnly);
  if (e == 0) {
    existed = true;
    block.journalEnd = 1;
    // An empty file (cut before its head reached the disk) is taken as a plain one.
    size_t got = 0;
    block.journalHead = kHeadPlain;
    if (files_.FileSeek(block.journalFile, 0) != 0 ||
        files_.FileRead(block.journalFile, &block.journalHead, 1, got) != 0)
      return kJournalDamaged;
    if (got == 0) block.journalHead = kHeadPlain;
    return 0;
  }
  if (e != kFileNotFound) return e;
  if (!journaled) return 0;
  // The new journal and its name are on the disk before the block is changed through it.
  const uint8_t head = kHeadChecksummed;
  if (uint16_t c = files_.FileCreate(block.journalFile)) return c;
  uint16_t w = files_.FileWrite(block.journalFile, &head, 1);
  if (w == 0) w = files_.FileFlush(block.journalFile);
  if (uint16_t c = files_.FileClose(block.journalFile); w == 0) w = c;
  if (w == 0) w = files_.DirectoryFlush(path);
  if (w == 0) w = files_.FileOpen(block.journalFile, false);
  if (w != 0) {
    if (block.journalFile.IsOpen()) files_.CloseIgnoringError(block.journalFile);
    files_.EraseIgnoringError(path);
    return w;
  }
  block.journalHead = head;
  block.journalEnd = 1;
  return 0;
}

uint16_t Engine::MakeJournalChecksummed(FileBlock& block) {
  if (block.journalHead == kHeadChecksummed) return 0;
  // Only ever on an empty journal: its entries from now on carry their checksums.
  const uint8_t head = kHeadChecksummed;
  if (const uint16_t e = files_.WriteAt(block.journalFile, 0, &head, 1)) return e;
  if (const uint16_t e = FlushFile(block, block.journalFile)) return e;
  block.journalHead = head;
  return 0;
}

uint16_t Engine::AppendJournal(FileBlock& block, const uint8_t* bytes, size_t count) {
  constexpr size_t kMostWaiting = size_t{1} << 20;
  if (block.broken) return kFlushFailed;
  uint8_t check[kChecksumSize];
  const size_t checkSize = block.journalHead == kHeadChecksummed ? kChecksumSize : 0;
  if (checkSize != 0) PutU32(check, Crc32c(bytes, count));
  if (block.inTransaction) {
    // Nothing a transaction's record describes is written before the journal is flushed, so
    // the records may wait and go to the file together.
    block.journalWaiting.insert(block.journalWaiting.end(), bytes, bytes + count);
    block.journalWaiting.insert(block.journalWaiting.end(), check, check + checkSize);
    block.journalEnd += static_cast<int64_t>(count + checkSize);
    return block.journalWaiting.size() < kMostWaiting ? 0 : WriteJournalWaiting(block);
  }
  std::vector<uint8_t> entry(bytes, bytes + count);
  entry.insert(entry.end(), check, check + checkSize);
  if (const uint16_t e = files_.WriteAt(block.journalFile, block.journalEnd, entry.data(), entry.size())) return e;
  block.journalEnd += static_cast<int64_t>(entry.size());
  return 0;
}

uint16_t Engine::WriteJournalWaiting(FileBlock& block) {
  if (block.broken) return kFlushFailed;
  if (block.journalWaiting.empty()) return 0;
  // Kept when the write fails: the rollback that follows takes them from memory.
  const int64_t at = block.journalEnd - static_cast<int64_t>(block.journalWaiting.size());
  if (const uint16_t e =
          files_.WriteAt(block.journalFile, at, block.journalWaiting.data(), block.journalWaiting.size()))
    return e;
  block.journalWaiting.clear();
  return 0;
}

uint16_t Engine::SecureAppends(FileBlock& block) {
  if (!block.journaled || block.appendsSecured) return 0;
  // Records appended past the header's count are described by no image: what undoes them is
  // the data header image from before the first of them, which must be on the disk before
  // they are, so that the next open after a crash cuts them off.
  if (const uint16_t e = FlushJournal(block)) return e;
  block.appendsSecured = true;
  return 0;
}

uint16_t Engine::FlushFile(FileBlock& block, DosFile& file) {
  if (block.broken) return kFlushFailed;
  const uint16_t e = files_.FileFlush(file);
  if (e == kFlushFailed) {
    block.broken = true;
    block.failedFlush = files_.LastRefusal();
  }
  return e;
}

uint16_t Engine::FlushDataFile(FileBlock& block) {
  if (const uint16_t e = block.dataCache.WriteWaiting(files_, block.dataFile)) return e;
  return FlushFile(block, block.dataFile);
}

uint16_t Engine::RecordHeaderImage(FileBlock& block, int area, const uint8_t* header, int32_t link) {
  JournalOperation& op = block.operation;
  if (block.inTransaction) {
    const auto at = static_cast<size_t>(area);
    if (op.imagedAllocated.size() <= at) op.imagedAllocated.resize(at + 1, -1);
    // An insert that takes no slot from a free list leaves the free head as it found it: its
    // image would restore nothing the transaction's earlier image of the area does not (the
    // earliest is the one left), and the link check reads the same without it. An image is
    // still taken before the area can have grown by more than one operation may append since
    // the last (kMaxDepth + 1 slots or pages), the growth a rollback allows between images.
    const int32_t allocated = GetI32(header + field_at::kAllocated);
    const int32_t mostAppended = area == 0 ? 1 : kMaxDepth + 1;
    const int32_t last = op.imagedAllocated[at];
    if (op.inserting && link == kNoLink && last >= 0 && allocated <= last + kMaxDepth + 1 - mostAppended) return 0;
    op.imagedAllocated[at] = allocated;
  }
  std::array<uint8_t, kHeaderImageSize> record{};
  PutU16(record.data(), kHeaderImage);
  PutU16(record.data() + 2, static_cast<uint16_t>(area));
  std::copy(header, header + kIndexHeaderSize, record.begin() + 4);
  if (area == 0) record[4 + field_at::kInUse] = 0;
  PutI32(record.data() + 30, link);
  return AppendJournal(block, record.data(), record.size());
}

uint16_t Engine::RecordPageImage(FileBlock& block, PageBuffer& buffer) {
  const int keyLength = block.areas[static_cast<size_t>(buffer.index)].keyLength;
  const IndexPage& page = buffer.page;
  const size_t itemBytes = PackedPageSize(page.count, keyLength) - 6;
  std::vector<uint8_t> record(6 + itemBytes + 8, 0);
  // The packed page is head (6) + items; the image keeps the items and moves the head's
  // leftmost child behind them.
  std::vector<uint8_t> packed(PackedPageSize(page.count, keyLength));
  PackPage(page, keyLength, packed.data());
  PutU16(record.data(), page.count);
  PutU16(record.data() + 2, static_cast<uint16_t>(buffer.index));
  std::copy(packed.begin() + 6, packed.end(), record.begin() + 6);
  PutI32(record.data() + 6 + itemBytes, buffer.pageNumber);
  PutI32(record.data() + 10 + itemBytes, page.leftChild);
  if (const uint16_t e = AppendJournal(block, record.data(), record.size())) return e;
  buffer.journaled = true;
  return 0;
}

void Engine::BeginJournalOperation(FileBlock& block, int index, bool inserting) {
  JournalOperation& op = block.operation;
  if (!block.inTransaction) {
    op.recordedPages.clear();
    op.recordedRecords.clear();
  }
  op.headerRecorded = false;
  op.inserting = inserting;
  op.pagesTaken = 0;
  op.tookFreeSlot = false;
  EncodeAreaHeader(block, index, op.headerCopy.data());
}

uint16_t Engine::JournalRecord(FileBlock& block, int32_t recordNumber) {
  if (!block.journaled) return 0;
  if (!block.operation.recordedRecords.insert(recordNumber).second) return 0;
  const auto length = static_cast<size_t>(block.RecordLength());
  std::vector<uint8_t> entry(6 + length);
  PutU16(entry.data(), kRecordImage);
  PutI32(entry.data() + 2, recordNumber);
  if (const uint16_t e = ReadData(block, block.SlotPosition(0, recordNumber), entry.data() + 6, length)) return e;
  return AppendJournal(block, entry.data(), entry.size());
}

uint16_t Engine::JournalPage(FileBlock& block, PageBuffer& buffer) {
  if (!block.journaled) return 0;
  if (!block.operation.recordedPages.insert({buffer.index, buffer.pageNumber}).second) return 0;
  return RecordPageImage(block, buffer);
}

uint16_t Engine::RecordIndexHeaderOnce(FileBlock& block, int index, int32_t link) {
  if (!block.journaled || block.operation.headerRecorded) return 0;
  if (const uint16_t e = RecordHeaderImage(block, index, block.operation.headerCopy.data(), link)) return e;
  block.operation.headerRecorded = true;
  return 0;
}

uint16_t Engine::FlushJournal(FileBlock& block) {
  // Records waiting to be appended have their data header image in what is flushed here.
  const bool appends = block.dataCache.HasWaiting();
  if (const uint16_t e = WriteJournalWaiting(block)) return e;
  if (const uint16_t e = FlushFile(block, block.journalFile)) return e;
  if (appends) block.appendsSecured = true;
  pool_->JournalFlushed();
  return 0;
}

uint16_t Engine::CommitJournal(FileBlock& block) {
  block.journalWaiting.clear();  // the journal is cut: what waited is done with
  block.appendsSecured = false;
  if (block.broken) return kFlushFailed;
  if (const uint16_t e = files_.FileSeek(block.journalFile, 1)) return e;
  if (const uint16_t e = files_.FileWrite(block.journalFile, nullptr, 0)) return e;
  block.journalEnd = 1;
  return FlushFile(block, block.journalFile);
}

uint16_t Engine::EndJournaledOperation(FileBlock& block) { return block.inTransaction ? 0 : CommitJournal(block); }

uint16_t Engine::FlushOperation(FileBlock& block, DosFile& file) {
  if (block.inTransaction) return 0;
  return &file == &block.dataFile ? FlushDataFile(block) : FlushFile(block, file);
}

uint16_t Engine::CompleteJournaled(FileBlock& block, uint16_t error, uint16_t rolledBack, int index) {
  bool replayed = false;
  if (error == 0) {
    const uint16_t committed = EndJournaledOperation(block);
    if (committed == 0) return 0;
    rollbackCause_ = committed;
    if (rolledBack == 0) rolledBack = committed;
    // The commit failed. If the journal still holds the images, they are replayed; if it was
    // already cut, every change is on the disk and the replay's own commit makes that final.
    const uint16_t r = RollBack(block, &replayed);
    if (r != 0) return r;
    return replayed ? rolledBack : 0;
  }
  // A header that never reached the journal never reached the disk either: take back the
  // in-memory changes made to it during the operation before the replay writes headers.
  if (index > 0 && !block.operation.headerRecorded) {
    DecodeAreaHeader(block, index, block.operation.headerCopy.data());
    block.areas[static_cast<size_t>(index)].headerDirty = false;
  }
  rollbackCause_ = error;
  const uint16_t r = RollBack(block, &replayed);
  return r != 0 ? r : rolledBack != 0 ? rolledBack : error;
}

}  // namespace vx
