// Rolling back an unfinished operation or transaction from the journal (doc/journal.md).
//
// The journal is outside input: a record that does not fit the files it would restore (another
// record length, counts beyond the file, a free-list head that is not the slot its operation
// took) is damage. Every record is read and checked before anything is written, so a damaged
// journal leaves the files as they are, for repair. The records are then applied last first:
// the earliest image of a page, record or header is the one that stays.
#include <algorithm>
#include <array>
#include <vector>

#include "host/crc32c.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/file_layout.h"
#include "store/private/block_journal.h"
#include "store/private/journal_format.h"

namespace vx {

using namespace engine_error;
using namespace journal_format;

namespace {

// A header image's fields, as doc/data-file.md and doc/index-file.md lay them out.
struct HeaderFields {
  int32_t freeHead = -1;
  int32_t freeCount = 0;
  int32_t allocated = 0;
  int32_t slotSize = 0;
  int32_t root = 0;  // index areas
  int32_t entryCount = 0;
};

HeaderFields DecodeFields(const uint8_t* image) {
  return {GetI32(image + field_at::kFreeHead),  GetI32(image + field_at::kFreeCount),
          GetI32(image + field_at::kAllocated), GetI32(image + field_at::kSlotSize),
          GetI32(image + field_at::kRoot),      GetI32(image + field_at::kEntryCount)};
}

HeaderFields FieldsOf(const AreaDescriptor& a) {
  return {a.freeHead, a.freeCount, a.allocatedCount, a.slotSize, a.root, a.entryCount};
}

}  // namespace

uint16_t Engine::LoadJournal(FileBlock& block, std::vector<uint8_t>& journal) {
  // Outside input: a journal far beyond what one change of these files can image is not read.
  int64_t dataSize = 0, indexSize = 0;
  if (files_.FileSizeOf(block.dataFile, dataSize) != 0) return kJournalDamaged;
  if (block.indexFile.IsOpen() && files_.FileSizeOf(block.indexFile, indexSize) != 0) return kJournalDamaged;
  return block.journal->Load(files_, 2 * (dataSize + indexSize) + (int64_t{16} << 20), journal);
}

uint16_t Engine::CheckJournal(FileBlock& block, std::vector<JournalEntry>& entries) {
  int64_t dataSize = 0, indexSize = 0;
  if (files_.FileSizeOf(block.dataFile, dataSize) != 0) return kJournalDamaged;
  if (block.indexFile.IsOpen() && files_.FileSizeOf(block.indexFile, indexSize) != 0) return kJournalDamaged;
  auto slotsInFile = [&](int area) -> int64_t {  // slot or row 0 holds the header
    if (area == 0) return dataSize / block.RecordLength();
    return block.rowSize > 0 ? indexSize / block.rowSize : 0;
  };

  // What each area is restored to: its earliest image, else the header as it stands. That
  // image was on the disk before the change began, so it must fit the file as it is.
  const size_t areas = block.areas.size();
  std::vector<HeaderFields> restored;
  for (const AreaDescriptor& a : block.areas) restored.push_back(FieldsOf(a));
  std::vector<bool> imaged(areas, false);
  std::vector<int64_t> imagesOf(areas, 0);
  for (const JournalEntry& entry : entries) {
    if (entry.code != kHeaderImage) continue;
    const auto area = static_cast<size_t>(entry.area);
    ++imagesOf[area];
    if (imaged[area]) continue;
    imaged[area] = true;
    restored[area] = DecodeFields(entry.header.data() + 2);
    if (restored[area].allocated >= slotsInFile(entry.area)) return kJournalDamaged;
  }

  for (JournalEntry& entry : entries) {
    const HeaderFields& final = restored[static_cast<size_t>(entry.area)];
    if (entry.code == kHeaderImage) {
      // A later image describes the area part way through the change: it may have grown by
      // the pages its operations appended, never more.
      const HeaderFields f = DecodeFields(entry.header.data() + 2);
      const AreaDescriptor& a = block.Area(entry.area);
      const int64_t most = final.allocated + (kMaxDepth + 1) * imagesOf[static_cast<size_t>(entry.area)];
      const bool counts = f.slotSize == a.slotSize && f.allocated >= 0 && f.allocated <= most && f.freeCount >= 0 &&
                          f.freeCount <= f.allocated &&
                          (f.freeHead == -1 || (f.freeHead >= 1 && f.freeHead <= f.allocated));
      const bool shape = entry.area == 0 ? (f.root & 0xFF) == block.indexCount
                                         : f.root >= 0 && f.root <= f.allocated && f.entryCount >= 0;
      const int32_t link = GetI32(entry.header.data() + 28);
      const bool linked = link == kNoLink ||
                          (f.freeHead >= 1 && f.freeCount >= 1 && (link == -1 || (link >= 1 && link <= f.allocated)));
      if (!counts || !shape || !linked) return kJournalDamaged;
      continue;
    }
    // A page or record beyond what the area is restored to is no part of it: its image is
    // skipped. One within it was in the file before the change.
    const int area = entry.code == kRecordImage ? 0 : entry.area;
    if (entry.number < 1) return kJournalDamaged;
    entry.beyond = entry.number > restored[static_cast<size_t>(area)].allocated;
    if (entry.beyond) continue;
    if (entry.number >= slotsInFile(area)) return kJournalDamaged;
  }
  return FreeLinksFit(block, entries) ? 0 : kJournalDamaged;
}

bool Engine::FreeLinksFit(const FileBlock& block, const std::vector<JournalEntry>& entries) const {
  // Applied last first, a header image whose operation took a slot from the free list finds
  // the header as that operation left it (or, if it stopped before writing it, as it began):
  // its free head is then the link the image puts back, or the image's own head.
  std::vector<HeaderFields> now;
  for (const AreaDescriptor& a : block.areas) now.push_back(FieldsOf(a));
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->code != kHeaderImage) continue;
    const HeaderFields image = DecodeFields(it->header.data() + 2);
    const int32_t link = GetI32(it->header.data() + 28);
    HeaderFields& current = now[static_cast<size_t>(it->area)];
    if (link != kNoLink && current.freeHead != link && current.freeHead != image.freeHead) return false;
    current = image;
  }
  return true;
}

uint16_t Engine::ApplyJournalEntry(FileBlock& block, const std::vector<uint8_t>& journal, const JournalEntry& entry) {
  if (entry.beyond) return 0;
  const uint8_t* body = journal.data() + entry.at;
  if (entry.code >= 1 && entry.code <= kMaxItems) {
    const size_t itemBytes = entry.size - 4 - 8;
    std::vector<uint8_t> packed(6 + itemBytes);
    PutU16(packed.data(), entry.code);
    PutI32(packed.data() + 2, GetI32(body + 8 + itemBytes));  // leftmost child
    std::copy(body + 4, body + 4 + itemBytes, packed.begin() + 6);
    return WriteIndex(block, block.SlotPosition(entry.area, entry.number), packed.data(), packed.size());
  }
  if (entry.code == kRecordImage)
    return WriteData(block, block.SlotPosition(0, GetI32(body)), body + 4, entry.size - 4);
  // A header image.
  const uint8_t* image = entry.header.data() + 2;
  const int32_t link = GetI32(entry.header.data() + 28);
  AreaDescriptor& a = block.Area(entry.area);
  if (link != kNoLink) {
    // Put back the free-list link that the operation's new slot overwrote.
    a.freeHead = link;
    if (const uint16_t e = FreeSlot(block, entry.area, GetI32(image))) return e;
  }
  DecodeAreaHeader(block, entry.area, image);
  return entry.area == 0 ? WriteDataHeader(block) : WriteIndexHeader(block, entry.area);
}

uint16_t Engine::RollBack(FileBlock& block, bool* replayed) {
  if (replayed) *replayed = false;
  undone_ = {};
  // After a failed flush nothing more is written: the next open undoes the change.
  if (block.broken) return kFlushFailed;
  // The journal with the transaction's records that still wait in memory: those describe
  // nothing that was written, so a disk too full to take them does not stop the rollback.
  std::vector<uint8_t> journal;
  const uint16_t loaded = LoadJournal(block, journal);
  block.journal->waiting.clear();
  block.dataCache.DropWaiting();  // records appended but never written: undone with the rest
  block.journal->inTransaction = false;
  DropBlockPages(block);
  for (AreaDescriptor& a : block.areas) ++a.generation;  // every walk's position is lost
  if (loaded != 0) return kJournalDamaged;
  // The head byte written back as it was: a journal that cannot be written stops the rollback
  // before anything else is.
  if (files_.WriteAt(block.journal->file, 0, &block.journal->head, 1) != 0) return kJournalDamaged;

  std::vector<JournalEntry> entries;
  bool sawRecord = false;
  if (block.journal->Scan(block, journal, entries, sawRecord) != 0 || CheckJournal(block, entries) != 0)
    return kJournalDamaged;
  if (replayed) *replayed = sawRecord;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (ApplyJournalEntry(block, journal, *it) != 0) return kJournalDamaged;
  undone_.restored = static_cast<int32_t>(std::count_if(
      entries.begin(), entries.end(), [](const JournalEntry& e) { return e.code == kRecordImage && !e.beyond; }));

  // Both ways out: restored headers and pages are made durable before the journal is emptied.
  if (block.areas[0].headerDirty && WriteDataHeader(block) != 0) return kJournalDamaged;
  for (int k = 1; k <= block.indexCount; ++k)
    if (block.Area(k).headerDirty && WriteIndexHeader(block, k) != 0) return kJournalDamaged;
  // Slots past the restored count hold what the undone change appended: cut, so that a reader
  // that goes by the file's size (repair does) cannot take them back for records.
  // (The slot after the last, reckoned in 64 bits: a damaged count may be the largest there is.)
  const int64_t end = block.SlotPosition(0, block.areas[0].allocatedCount) + block.areas[0].slotSize;
  int64_t size = 0;
  if (files_.FileSizeOf(block.dataFile, size) != 0) return kJournalDamaged;
  undone_.appended = static_cast<int32_t>(std::max<int64_t>(0, (size - end) / block.RecordLength()));
  if (size > end && WriteData(block, end, nullptr, 0) != 0) return kJournalDamaged;
  // A failed flush is told as such: the journal stays for the next open.
  auto failed = [](uint16_t e) { return e == kFlushFailed ? e : kJournalDamaged; };
  if (const uint16_t e = FlushDataFile(block)) return failed(e);
  if (block.indexFile.IsOpen())
    if (const uint16_t e = FlushFile(block, block.indexFile)) return failed(e);
  if (const uint16_t e = CommitJournal(block)) return failed(e);
  undone_.any = sawRecord;
  return 0;
}

}  // namespace vx
