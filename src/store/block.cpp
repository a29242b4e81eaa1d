// Creating, opening and closing file blocks; the data and index headers.
#include <algorithm>
#include <array>

#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/file_layout.h"
#include "store/private/journal_format.h"

namespace vx {

using namespace engine_error;
using journal_format::kHeadChecksummed;
using journal_format::kHeadPlain;

void Engine::EncodeAreaHeader(const FileBlock& block, int area, uint8_t* out) const {
  const AreaDescriptor& a = block.areas[static_cast<size_t>(area)];
  std::fill(out, out + kIndexHeaderSize, 0);
  PutI32(out + field_at::kFreeHead, a.freeHead);
  PutI32(out + field_at::kFreeCount, a.freeCount);
  PutI32(out + field_at::kAllocated, a.allocatedCount);
  PutI32(out + field_at::kSlotSize, a.slotSize);
  if (area == 0) {
    PutI32(out + field_at::kIndexCount, block.indexCount);
  } else {
    PutI32(out + field_at::kRoot, a.root);
    out[field_at::kDuplicates] = a.duplicates ? 1 : 0;
    PutI32(out + field_at::kEntryCount, a.entryCount);
  }
}

void Engine::DecodeAreaHeader(FileBlock& block, int area, const uint8_t* in) {
  AreaDescriptor& a = block.areas[static_cast<size_t>(area)];
  a.freeHead = GetI32(in + field_at::kFreeHead);
  a.freeCount = GetI32(in + field_at::kFreeCount);
  a.allocatedCount = GetI32(in + field_at::kAllocated);
  a.slotSize = GetI32(in + field_at::kSlotSize);
  if (area != 0) {
    a.root = GetI32(in + field_at::kRoot);
    a.duplicates = in[field_at::kDuplicates] != 0;
    a.entryCount = GetI32(in + field_at::kEntryCount);
  }
}

uint16_t Engine::WriteDataHeader(FileBlock& block) {
  std::array<uint8_t, kIndexHeaderSize> bytes{};
  EncodeAreaHeader(block, 0, bytes.data());
  bytes[field_at::kInUse] = 0;  // cleared whenever the whole header is written
  if (const uint16_t e = WriteData(block, 0, bytes.data(), kDataHeaderSize)) return e;
  block.areas[0].headerDirty = false;
  return 0;
}

uint16_t Engine::WriteIndexHeader(FileBlock& block, int index) {
  std::array<uint8_t, kIndexHeaderSize> bytes{};
  EncodeAreaHeader(block, index, bytes.data());
  const int64_t at = block.areas[static_cast<size_t>(index)].rowOffset;
  if (const uint16_t e = WriteIndex(block, at, bytes.data(), bytes.size())) return e;
  block.areas[static_cast<size_t>(index)].headerDirty = false;
  return 0;
}

uint16_t Engine::ReadDataHeader(FileBlock& block) {
  std::array<uint8_t, kDataHeaderSize> bytes{};
  if (const uint16_t e = ReadData(block, 0, bytes.data(), bytes.size())) return e;
  block.areas.assign(1, AreaDescriptor{});
  DecodeAreaHeader(block, 0, bytes.data());
  block.indexCount = bytes[field_at::kIndexCount];  // only the low byte counts
  block.inUseOnDisk = bytes[field_at::kInUse] != 0;
  const AreaDescriptor& a = block.areas[0];
  // Untrusted: a header that cannot describe a data file is a damaged block.
  if (a.slotSize < 21 || a.allocatedCount < 0 || a.freeCount < 0 || a.freeCount > a.allocatedCount)
    return kBlockDamaged;
  return 0;
}

uint16_t Engine::ReadIndexHeader(FileBlock& block, int index) {
  std::array<uint8_t, kIndexHeaderSize> bytes{};
  AreaDescriptor& a = block.areas[static_cast<size_t>(index)];
  a.rowOffset = block.rowSize;
  if (const uint16_t e = ReadIndex(block, a.rowOffset, bytes.data(), bytes.size())) return e;
  DecodeAreaHeader(block, index, bytes.data());
  if (a.slotSize < 6 || (a.slotSize - 6) % 62 != 0) return kPageSizeShape;
  const int keyLength = (a.slotSize - 6) / 62 - 9;
  if (keyLength < 1 || keyLength > kMaxKeyLength) return kPageSizeKeyLength;
  if (a.allocatedCount < 0 || a.freeCount < 0 || a.freeCount > a.allocatedCount || a.root < 0 ||
      a.root > a.allocatedCount || a.entryCount < 0)
    return kBlockDamaged;
  a.keyLength = keyLength;
  block.rowSize += a.slotSize;
  block.rowCount = std::max(block.rowCount, a.allocatedCount);
  a.position = {};
  a.headerDirty = a.reusedSlot = false;
  return 0;
}

void Engine::CreateBlock(const std::string& name, int32_t recordLength, int indexCount,
                         const std::vector<KeyDefinition>& keys, bool keepExisting) {
  if (!Begin(nullptr, -1, false)) return;
  uint16_t check = 0;
  if (recordLength < 21) check = kRecordTooShort;
  if (indexCount > kMaxIndexes || indexCount < 0) check = kTooManyIndexes;
  if (check) return Finish(check);
  // Key lengths are checked before anything is written, so a bad one leaves no file behind.
  for (int k = 1; k <= indexCount; ++k) {
    const int length = static_cast<size_t>(k - 1) < keys.size() ? keys[static_cast<size_t>(k - 1)].keyLength : 0;
    if (length < 1 || length > kMaxKeyLength) return Finish(kBadKeyLength);
  }

  const BlockFileNames names = FileNamesOf(name);
  FileBlock block;
  block.indexFile.path = names.index;
  block.indexCount = indexCount;
  block.areas.assign(static_cast<size_t>(indexCount) + 1, AreaDescriptor{});
  block.areas[0].slotSize = recordLength;
  DosFile oldData{-1, names.data};

  // What a failure takes away: nothing that may be another program's, so the new index only
  // once this creation has made it.
  enum class Made { Nothing, Claim, ClaimAndIndex };
  auto fail = [&](uint16_t error, Made made) {
    if (block.dataFile.IsOpen()) files_.CloseIgnoringError(block.dataFile);
    if (block.indexFile.IsOpen()) files_.CloseIgnoringError(block.indexFile);
    if (made != Made::Nothing) files_.EraseIgnoringError(names.newData);
    if (made == Made::ClaimAndIndex && indexCount > 0) files_.EraseIgnoringError(names.index);
    if (oldData.IsOpen()) files_.CloseIgnoringError(oldData);
    Finish(error);
  };

  // Another program may be creating or using the block: the new data file, made exclusively
  // and locked, is this creation's claim, and a block in use is left alone.
  block.dataFile.path = names.newData;
  for (int attempt = 0;; ++attempt) {
    bool existed = false;
    const uint16_t e = files_.FileCreateNew(block.dataFile, existed);
    if (e == 0) break;
    if (!existed || attempt > 0) return fail(existed ? kInUse : e, Made::Nothing);
    // Left by a creation that crashed, or being made right now by another program.
    DosFile leftover{-1, names.newData};
    if (files_.FileOpen(leftover, false) == 0) {
      const uint16_t locked = files_.FileLock(leftover, true);
      files_.CloseIgnoringError(leftover);
      if (locked) return fail(locked, Made::Nothing);
    }
    files_.EraseIgnoringError(names.newData);
  }
  if (uint16_t e = files_.FileLock(block.dataFile, true)) {
    files_.CloseIgnoringError(block.dataFile);
    return fail(e, Made::Nothing);  // another program took the claim first; the file is its own
  }
  // Before the lock, another program may have taken the new file for a crashed creation's
  // leftover and put a claim of its own in its place: the claim is the file at the name.
  if (const auto same = dos_.IsFileAt(block.dataFile.handle, names.newData); !same.ok() || !same.value) {
    files_.CloseIgnoringError(block.dataFile);
    return fail(same.ok() ? kInUse : kDosError, Made::Nothing);
  }
  if (files_.FileOpen(oldData, false) == 0) {
    // Made whole by another program's creation (its data file is renamed into place last).
    if (keepExisting) return fail(0, Made::Claim);
    if (uint16_t e = files_.FileLock(oldData, true)) return fail(e, Made::Claim);  // the list is in use
  }
  files_.EraseIgnoringError(names.data);
  files_.EraseIgnoringError(names.index);
  files_.EraseIgnoringError(names.journal);

  // The data file is what makes a block exist: the index is written first, and the data
  // file under another name, renamed once whole and on the disk, so that a crash anywhere in
  // between leaves either no block or a whole, empty one.
  if (indexCount > 0) {
    if (uint16_t e = files_.FileCreate(block.indexFile)) return fail(e, Made::ClaimAndIndex);
    for (int k = 1; k <= indexCount; ++k) {
      AreaDescriptor& a = block.areas[static_cast<size_t>(k)];
      a.keyLength = keys[static_cast<size_t>(k - 1)].keyLength;
      a.duplicates = keys[static_cast<size_t>(k - 1)].duplicates;
      a.slotSize = PageSize(a.keyLength);
      a.rowOffset = block.rowSize;
      block.rowSize += a.slotSize;
    }
    if (uint16_t e = files_.FileZeroFill(block.indexFile, 0, block.rowSize)) return fail(e, Made::ClaimAndIndex);
    for (int k = 1; k <= indexCount; ++k)
      if (uint16_t e = WriteIndexHeader(block, k)) return fail(e, Made::ClaimAndIndex);
    if (uint16_t e = files_.FileFlush(block.indexFile)) return fail(e, Made::ClaimAndIndex);
    if (uint16_t e = files_.FileClose(block.indexFile)) return fail(e, Made::ClaimAndIndex);
  }
  if (uint16_t e = files_.FileZeroFill(block.dataFile, 0, recordLength)) return fail(e, Made::ClaimAndIndex);
  if (uint16_t e = WriteDataHeader(block)) return fail(e, Made::ClaimAndIndex);
  if (uint16_t e = files_.FileFlush(block.dataFile)) return fail(e, Made::ClaimAndIndex);
  if (uint16_t e = files_.FileRename(names.newData, names.data)) return fail(e, Made::ClaimAndIndex);
  const uint16_t flushed = files_.DirectoryFlush(names.data);
  // Closing gives up the claim: the block is whole and may be opened.
  files_.CloseIgnoringError(block.dataFile);
  if (oldData.IsOpen()) files_.CloseIgnoringError(oldData);
  Finish(flushed);
}

namespace {

bool HasShape(const FileBlock& block, const BlockShape& shape) {
  if (block.RecordLength() != shape.recordLength || block.indexCount != static_cast<int>(shape.keyLengths.size()))
    return false;
  for (int k = 1; k <= block.indexCount; ++k)
    if (block.areas[static_cast<size_t>(k)].keyLength != shape.keyLengths[static_cast<size_t>(k - 1)]) return false;
  return true;
}

}  // namespace

uint16_t Engine::OpenFiles(FileBlock& block, const BlockFileNames& names, bool readOnly, const BlockShape* shape) {
  block.dataFile.path = names.data;
  block.indexFile.path = names.index;
  // One program at a time changes a block: the data file's lock says who. A repair may have
  // put new files in place between the open and the lock: the lock must be on the file that
  // is at the name now, so the open is tried again until it is.
  for (int attempt = 0;; ++attempt) {
    if (uint16_t e = files_.FileOpen(block.dataFile, readOnly)) return e;
    if (uint16_t e = files_.FileLock(block.dataFile, !readOnly)) return e;
    const auto same = dos_.IsFileAt(block.dataFile.handle, names.data);
    if (same.ok() && same.value) break;
    files_.CloseIgnoringError(block.dataFile);
    if (!same.ok()) return kDosError;
    if (attempt == 10) return kInUse;  // replaced again and again: some program is busy with it
  }
  // A replacement of the files that stopped half way: the index may not be the data's.
  if (dos_.GetAttributes(names.replacing).ok()) return kBlockDamaged;
  if (uint16_t e = ReadDataHeader(block)) return e;
  if (block.indexCount > kMaxIndexes) return kHeaderTooManyIndexes;
  block.areas.resize(static_cast<size_t>(block.indexCount) + 1);
  if (shape &&
      (block.RecordLength() != shape->recordLength || block.indexCount != static_cast<int>(shape->keyLengths.size()))) {
    shapeRefused_ = true;
    return kBlockDamaged;
  }
  if (block.indexCount > 0) {
    if (uint16_t e = files_.FileOpen(block.indexFile, readOnly))
      return e == kTooManyOpenFiles || e == kDriveNotReady ? e : kBlockDamaged;
  }
  block.rowSize = 0;
  block.rowCount = 0;
  for (int k = 1; k <= block.indexCount; ++k)
    if (uint16_t e = ReadIndexHeader(block, k)) return e;
  if (shape && !HasShape(block, *shape)) {
    shapeRefused_ = true;
    return kBlockDamaged;
  }
  if (block.inUseOnDisk) return kBlockDamaged;  // not closed properly
  block.modified = false;
  return 0;
}

void Engine::OpenBlock(FileBlock*& handle, const std::string& name, bool readOnly, bool journaled,
                       const BlockShape* shape) {
  shapeRefused_ = false;
  undone_ = {};
  if (!Begin(nullptr, -1, false)) return;
  const BlockFileNames names = FileNamesOf(name);
  auto owned = std::make_unique<FileBlock>();
  FileBlock& block = *owned;
  block.readOnly = readOnly;
  block.journaled = journaled && !readOnly;  // a read-only block is never journaled
  if (block.journaled) block.dataCache.BeforeWaitingWrite([this, &block] { return SecureAppends(block); });

  // The data file's lock comes first: a program refused because the block is in use has
  // touched none of its files, the journal least of all.
  bool journalExisted = false;
  uint16_t e = OpenFiles(block, names, readOnly, shape);
  if (e == 0) e = OpenJournal(block, names.journal, block.journaled, readOnly, journalExisted);
  const bool journalMade = e == 0 && block.journaled && !journalExisted;
  if (e == 0 && journalExisted) {
    int64_t size = 0;
    e = files_.FileSizeOf(block.journalFile, size);
    // A journal of its head byte alone, or empty (cut before the byte reached the disk),
    // holds no unfinished change.
    if (e == 0 && size > 1) e = readOnly ? kJournalReadOnly : RollBack(block);
    // An empty journal, or one an older program wrote: its entries from now on are checksummed.
    if (e == 0 && (size == 0 || block.journalHead != kHeadChecksummed) && block.journaled) {
      block.journalHead = kHeadPlain;
      e = MakeJournalChecksummed(block);
    }
  }
  if (e == 0 && !block.journaled && block.journalFile.IsOpen()) {
    // A block that is not journaled keeps no journal; a leftover one has been rolled back.
    e = files_.FileClose(block.journalFile);
    if (e == 0 && journalExisted && !readOnly) e = files_.FileErase(names.journal);
    if (e == 0 && journalExisted && !readOnly) e = files_.DirectoryFlush(names.data);
  }
  if (e != 0) {
    DropBlockPages(block);
    if (block.journalFile.IsOpen()) files_.CloseIgnoringError(block.journalFile);
    if (journalMade && files_.FileErase(names.journal) == 0)
      (void)files_.DirectoryFlush(names.data);  // the open fails whatever this reports
    if (block.indexFile.IsOpen()) files_.CloseIgnoringError(block.indexFile);
    if (block.dataFile.IsOpen()) files_.CloseIgnoringError(block.dataFile);
    return Finish(e);
  }
  block.tag = FileBlock::kOpenTag;
  openBlocks_.push_back(&block);
  blocks_.push_back(std::move(owned));
  handle = &block;
  Finish(0);
}

void Engine::Abandon(FileBlock& block) {
  block.broken = true;
  block.inTransaction = false;
  block.journalWaiting.clear();
  block.dataCache.DropWaiting();
  DropBlockPages(block);
  for (DosFile* file : {&block.journalFile, &block.indexFile, &block.dataFile})
    if (file->IsOpen()) files_.CloseIgnoringError(*file);
}

uint16_t Engine::CloseOne(FileBlock*& handle) {
  FileBlock& block = *handle;
  if (block.broken) Abandon(block);  // its failure was told when it happened
  // A transaction never committed is undone, as it would be after a crash.
  const uint16_t undone = block.inTransaction ? RollBack(block) : 0;
  if (!block.readOnly && !block.journaled && !block.broken) {
    if (uint16_t e = WriteBackBlock(block, false)) return e;
    if (uint16_t e = WriteDataHeader(block)) return e;
  }
  bool closeFailed = false;
  if (block.journalFile.IsOpen()) closeFailed |= files_.FileClose(block.journalFile) != 0;
  DropBlockPages(block);
  if (block.indexFile.IsOpen()) closeFailed |= files_.FileClose(block.indexFile) != 0;
  if (block.dataFile.IsOpen()) closeFailed |= files_.FileClose(block.dataFile) != 0;
  block.tag = 0;
  openBlocks_.erase(std::find(openBlocks_.begin(), openBlocks_.end(), &block));
  blocks_.erase(std::find_if(blocks_.begin(), blocks_.end(), [&](const auto& b) { return b.get() == &block; }));
  handle = nullptr;
  if (undone) return undone;
  return closeFailed ? kCloseFailed : 0;
}

void Engine::CloseBlock(FileBlock*& handle) {
  EngineOk = true;
  EngineError = 0;
  if (!started_) return Finish(kNotStarted);
  // A nil or stale handle is refused by the envelope (10445) before the open-block list is
  // consulted; the engine never reads through a handle it does not hold.
  if (!IsOpen(handle)) return Finish(kInvalidBlock);
  Finish(CloseOne(handle));
}

void Engine::CloseAllBlocks() {
  if (!Begin(nullptr, -1, false)) return;
  uint16_t first = 0;
  const std::vector<FileBlock*> open = openBlocks_;
  for (FileBlock* block : open) {
    FileBlock* handle = block;
    const uint16_t e = CloseOne(handle);
    if (e && !first) first = e;
  }
  Finish(first);
}

uint16_t Engine::MarkModified(FileBlock& block) {
  if (block.modified) return 0;
  block.modified = true;
  if (block.journaled) return 0;
  const uint8_t inUse = 1;
  return WriteData(block, 20, &inUse, 1);
}

}  // namespace vx
