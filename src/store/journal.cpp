// The before-image journal of a journaled block (format: doc/journal.md).
//
// Rules:
//  1. Each operation (InsertRecord, RemoveRecord, InsertKey, RemoveKey) records every header
//     and page it changes, once, with its contents from before the operation.
//  2. A record reaches the journal file, and the journal is flushed, before the thing it
//     describes is written: pages through the write-ahead rule of the pool (and before a freed
//     page's link is written), headers because they are written only at the operation's end.
//  3. The operation ends with everything written and flushed, then CommitJournal cuts the
//     journal to its one head byte. A journal longer than that means an unfinished operation.
//  4. RollBack replays the records in order and writes the restored headers; the data and
//     index files are flushed before the journal is emptied, on either way out.
#include <algorithm>
#include <array>
#include <vector>

#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx {

using namespace engine_error;

namespace {
constexpr uint16_t kHeaderImage = 1000;
constexpr uint16_t kEndMarker = 2000;
constexpr int32_t kNoLink = -2;
}  // namespace

uint16_t Engine::OpenJournal(FileBlock& block, const std::string& path, bool journaled, bool readOnly,
                             bool& existed) {
  block.journalFile.path = path;
  existed = false;
  const uint16_t e = files_.FileOpen(block.journalFile, readOnly);
  if (e == 0) {
    existed = true;
    block.journalEnd = 1;
    return 0;
  }
  if (e != kFileNotFound) return e;
  if (!journaled) return 0;
  // The new journal and its name are on the disk before the block is changed through it.
  const uint8_t head = 0;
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
  block.journalEnd = 1;
  return 0;
}

uint16_t Engine::AppendJournal(FileBlock& block, const uint8_t* bytes, size_t count) {
  if (const uint16_t e = files_.WriteAt(block.journalFile, block.journalEnd, bytes, count)) return e;
  block.journalEnd += static_cast<int64_t>(count);
  return 0;
}

uint16_t Engine::RecordHeaderImage(FileBlock& block, int area, const uint8_t* header, int32_t link) {
  std::array<uint8_t, 34> record{};
  PutU16(record.data(), kHeaderImage);
  PutU16(record.data() + 2, static_cast<uint16_t>(area));
  std::copy(header, header + kIndexHeaderSize, record.begin() + 4);
  if (area == 0) record[4 + 20] = 0;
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

void Engine::BeginJournalOperation(FileBlock& block, int index) {
  block.operation = JournalOperation{};
  EncodeAreaHeader(block, index, block.operation.headerCopy.data());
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
  if (const uint16_t e = files_.FileFlush(block.journalFile)) return e;
  for (PageBuffer& b : pool_) b.journaled = false;
  return 0;
}

uint16_t Engine::CommitJournal(FileBlock& block) {
  if (const uint16_t e = files_.FileSeek(block.journalFile, 1)) return e;
  if (const uint16_t e = files_.FileWrite(block.journalFile, nullptr, 0)) return e;
  block.journalEnd = 1;
  return files_.FileFlush(block.journalFile);
}

uint16_t Engine::CompleteJournaled(FileBlock& block, uint16_t error, uint16_t rolledBack, int index) {
  bool replayed = false;
  if (error == 0) {
    const uint16_t committed = CommitJournal(block);
    if (committed == 0) return 0;
    rollbackCause_ = committed;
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
  return r != 0 ? r : rolledBack;
}

uint16_t Engine::RollBack(FileBlock& block, bool* replayed) {
  if (replayed) *replayed = false;
  DropBlockPages(block);
  for (AreaDescriptor& a : block.areas) a.pathValid = false;
  const uint8_t head = 0;
  if (files_.WriteAt(block.journalFile, 0, &head, 1) != 0) return kJournalDamaged;

  // Replay from offset 1. A record cut short by the end of the file ends the replay like the
  // end of the file: it was being written when the operation stopped.
  int64_t at = 1;
  auto read = [&](void* into, size_t count, bool& complete) -> uint16_t {
    size_t got = 0;
    if (files_.FileSeek(block.journalFile, at) != 0) return kJournalDamaged;
    if (files_.FileRead(block.journalFile, into, count, got) != 0) return kJournalDamaged;
    at += static_cast<int64_t>(got);
    complete = got == count;
    return 0;
  };
  while (true) {
    uint8_t codeBytes[2];
    bool complete = false;
    if (const uint16_t e = read(codeBytes, 2, complete)) return e;
    if (!complete) break;
    const uint16_t code = GetU16(codeBytes);
    if (code == kEndMarker) break;
    // A file system may leave a crashed file's unwritten end as zeros: that ends the
    // journal too, but only when nothing but zeros follows.
    if (code == 0) {
      uint8_t chunk[4096];
      size_t got = 0;
      do {
        if (files_.FileRead(block.journalFile, chunk, sizeof chunk, got) != 0) return kJournalDamaged;
        if (std::any_of(chunk, chunk + got, [](uint8_t byte) { return byte != 0; })) return kJournalDamaged;
      } while (got == sizeof chunk);
      break;
    }
    if (replayed) *replayed = true;
    if (code >= 1 && code <= kMaxItems) {
      uint8_t indexBytes[2];
      if (const uint16_t e = read(indexBytes, 2, complete)) return e;
      if (!complete) break;
      const int index = GetU16(indexBytes);
      if (index < 1 || index > block.indexCount) return kJournalDamaged;
      const int keyLength = block.areas[static_cast<size_t>(index)].keyLength;
      const size_t itemBytes = PackedPageSize(code, keyLength) - 6;
      std::vector<uint8_t> rest(2 + itemBytes + 8);
      if (const uint16_t e = read(rest.data(), rest.size(), complete)) return e;
      if (!complete) break;
      const int32_t pageNumber = GetI32(rest.data() + 2 + itemBytes);
      const int32_t leftChild = GetI32(rest.data() + 6 + itemBytes);
      if (pageNumber < 1 || pageNumber > block.rowCount) return kJournalDamaged;
      std::vector<uint8_t> packed(6 + itemBytes);
      PutU16(packed.data(), code);
      PutI32(packed.data() + 2, leftChild);
      std::copy(rest.begin() + 2, rest.begin() + 2 + static_cast<std::ptrdiff_t>(itemBytes), packed.begin() + 6);
      if (WriteIndex(block, block.SlotPosition(index, pageNumber), packed.data(), packed.size()) != 0)
        return kJournalDamaged;
    } else if (code == kHeaderImage) {
      uint8_t rest[32];
      if (const uint16_t e = read(rest, sizeof rest, complete)) return e;
      if (!complete) break;
      const int area = GetU16(rest);
      if (area < 0 || area > block.indexCount) return kJournalDamaged;
      const uint8_t* image = rest + 2;
      const int32_t link = GetI32(rest + 28);
      AreaDescriptor& a = block.areas[static_cast<size_t>(area)];
      if (link != kNoLink) {
        // Put back the free-list link that the operation's new slot overwrote.
        const int32_t imageHead = GetI32(image);
        if (imageHead < 1 || imageHead > a.allocatedCount) return kJournalDamaged;
        a.freeHead = link;
        if (FreeSlot(block, area, imageHead) != 0) return kJournalDamaged;
      }
      DecodeAreaHeader(block, area, image);
      const uint16_t e = area == 0 ? WriteDataHeader(block) : WriteIndexHeader(block, area);
      if (e != 0) return kJournalDamaged;
    } else {
      return kJournalDamaged;
    }
  }
  // Both ways out: restored headers and pages are made durable before the journal is emptied.
  if (block.areas[0].headerDirty && WriteDataHeader(block) != 0) return kJournalDamaged;
  for (int k = 1; k <= block.indexCount; ++k)
    if (block.areas[static_cast<size_t>(k)].headerDirty && WriteIndexHeader(block, k) != 0) return kJournalDamaged;
  if (files_.FileFlush(block.dataFile) != 0) return kJournalDamaged;
  if (block.indexFile.IsOpen() && files_.FileFlush(block.indexFile) != 0) return kJournalDamaged;
  if (CommitJournal(block) != 0) return kJournalDamaged;
  return 0;
}

}  // namespace vx
