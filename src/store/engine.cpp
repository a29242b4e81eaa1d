// Engine start and stop, the operation envelope, and the public operations' wrappers.
#include "store/engine.h"

#include <algorithm>

#include "host/dos.h"
#include "store/errors.h"
#include "store/private/btree.h"
#include "store/private/page_pool.h"

namespace vx {

using namespace engine_error;

Engine::Engine(Dos& dos, size_t freeMemory)
    : dos_(dos), files_(dos), freeMemory_(freeMemory), pool_(std::make_unique<PagePool>()) {}

Engine::~Engine() {
  // As the original's exit handler: close every block that is still open.
  if (started_) CloseAllBlocks();
}

// A negative reserve counts as 0. When the reserve is at least the free memory, the pool gets 0
// bytes and Start fails with kTooFewBuffers.
uint32_t Engine::StartEngine(int32_t reserveBytes, uint16_t expandedPages) {
  (void)expandedPages;  // no expanded memory on this host: taken as 0
  const size_t reserve = static_cast<size_t>(std::max<int32_t>(reserveBytes, 0));
  EngineOptions options;
  options.poolBytes = freeMemory_ > reserve ? freeMemory_ - reserve : 0;
  return Start(options);
}

// Returns the number of page buffers, or 0 with EngineError set. Calling it again while started
// reports kAlreadyStarted and leaves the running engine untouched.
uint32_t Engine::Start(const EngineOptions& options) {
  if (started_) {
    Finish(kAlreadyStarted);
    return 0;
  }
  EngineOk = true;
  EngineError = 0;
  openBlocks_.clear();
  const DosVersion version = dos_.Version();
  // The flush route is chosen once per start. Hosts whose major*256+minor version is below 0x031E
  // get FileFlush's duplicate-handle and reopen fallbacks.
  files_.SetCommitAvailable(version.major * 256 + version.minor >= 0x031E);

  // The buffer count is capped at 0xFFFF, and fewer than 8 buffers is refused. The pool is reset
  // only after this check passes.
  const size_t count = std::min<size_t>(options.poolBytes / kBufferCost, 0xFFFF);
  if (count < 8) {
    Finish(kTooFewBuffers);
    return 0;
  }
  pool_->Reset(count);
  pageReads_ = 0;
  started_ = true;
  return static_cast<uint32_t>(count);
}

// A failure while closing blocks leaves the engine started and its pool kept, so StopEngine can be
// called again.
void Engine::StopEngine() {
  if (!started_) {
    Finish(kNotStarted);
    return;
  }
  CloseAllBlocks();
  if (!EngineOk) return;  // the engine stays started and keeps its buffers
  started_ = false;
  pool_->Clear();
}

// The pointer is first looked up among the open blocks, so the tag is read only through a pointer
// that is still in the list.
bool Engine::IsOpen(const FileBlock* handle) const {
  return handle && std::find(openBlocks_.begin(), openBlocks_.end(), handle) != openBlocks_.end() &&
         handle->tag == FileBlock::kOpenTag;
}

// Every public operation begins here. It clears the status and any refusal, then checks in order:
// started, handle open, block not broken, index in 1..indexCount. Index -1 means the operation
// uses no index, and needsHandle false skips both handle checks.
bool Engine::Begin(FileBlock* handle, int index, bool needsHandle) {
  EngineOk = true;
  EngineError = 0;
  rollbackCause_ = 0;
  files_.ForgetRefusal();  // a refusal speaks only of the operation it stopped
  if (!started_) {
    Finish(kNotStarted);
    return false;
  }
  if (needsHandle && !IsOpen(handle)) {
    Finish(kInvalidBlock);
    return false;
  }
  if (needsHandle && handle->broken) {
    // The stored refusal from the failed flush is restored, so the caller sees the same host error
    // each time it uses the broken block.
    files_.Recall(handle->failedFlush);
    Finish(kFlushFailed, handle);
    return false;
  }
  if (index != -1 && (index < 1 || index > handle->indexCount)) {
    Finish(kIndexOutOfRange);
    return false;
  }
  return true;
}

// Every operation ends here and sets EngineOk and EngineError. A block marked broken overrides any
// result with kFlushFailed. A record operation's kDosError on a read-only block is reported as
// kReadOnlyBlock.
void Engine::Finish(uint16_t error, FileBlock* block, bool recordOperation) {
  if (block && IsOpen(block) && block->broken) {
    // Whatever the operation reports, a failed flush is what the caller must hear of.
    Abandon(*block);
    error = kFlushFailed;
  }
  if (recordOperation && error == kDosError && block && IsOpen(block) && block->readOnly) error = kReadOnlyBlock;
  EngineOk = error == 0;
  EngineError = error;
}

// A buffer of the wrong length is treated as kBlockDamaged. A record number outside
// 1..allocatedCount returns the caller's own out-of-range code.
uint16_t Engine::CheckRecord(const FileBlock& block, int32_t recordNumber, size_t length, uint16_t outOfRange) const {
  if (length != static_cast<size_t>(block.RecordLength())) return kBlockDamaged;
  if (recordNumber < 1 || recordNumber > block.areas[0].allocatedCount) return outOfRange;
  return 0;
}

// The record number here is an output, so only the buffer length is checked, not the number's
// range.
void Engine::InsertRecord(FileBlock* handle, int32_t& recordNumber, std::span<const uint8_t> record) {
  if (!Begin(handle)) return;
  if (record.size() != static_cast<size_t>(handle->RecordLength())) return Finish(kBlockDamaged);
  Finish(DoInsertRecord(*handle, recordNumber, record), handle, true);
}

void Engine::RemoveRecord(FileBlock* handle, int32_t recordNumber) {
  if (!Begin(handle)) return;
  const size_t length = static_cast<size_t>(handle->RecordLength());
  if (const uint16_t e = CheckRecord(*handle, recordNumber, length, kRemoveRecordOutOfRange)) return Finish(e);
  Finish(DoRemoveRecord(*handle, recordNumber), handle, true);
}

void Engine::ReadRecord(FileBlock* handle, int32_t recordNumber, std::span<uint8_t> record) {
  if (!Begin(handle)) return;
  FileBlock& block = *handle;
  if (const uint16_t e = CheckRecord(block, recordNumber, record.size(), kReadPastEnd)) return Finish(e);
  Finish(ReadData(block, block.SlotPosition(0, recordNumber), record.data(), record.size()), handle, true);
}

// The span points into the block's data cache, not into a copy. It is empty whenever Begin, the
// checks or the peek fail.
std::span<const uint8_t> Engine::PeekRecord(FileBlock* handle, int32_t recordNumber, size_t recordLength) {
  if (!Begin(handle)) return {};
  FileBlock& block = *handle;
  if (const uint16_t e = CheckRecord(block, recordNumber, recordLength, kReadPastEnd)) {
    Finish(e);
    return {};
  }
  uint16_t error = 0;
  const uint8_t* bytes =
      block.dataCache.Peek(files_, block.dataFile, block.SlotPosition(0, recordNumber), recordLength, error);
  Finish(error, handle, true);
  if (!bytes) return {};
  return {bytes, recordLength};
}

Engine::RecordSlots Engine::PeekRecordSlots(FileBlock* handle) {
  if (!Begin(handle)) return {};
  FileBlock& block = *handle;
  const int32_t count = block.areas[0].allocatedCount;
  const size_t length = static_cast<size_t>(block.RecordLength());
  uint16_t error = 0;
  // The span begins at byte 0 and covers count+1 record lengths; for example, 3 records of 10
  // bytes need 40 bytes. An empty block, or a cache that gives no pointer, returns empty slots.
  const uint8_t* base =
      count > 0 ? block.dataCache.Peek(files_, block.dataFile, 0, static_cast<size_t>(count + 1) * length, error)
                : nullptr;
  Finish(0);
  if (!base) return {};
  return RecordSlots{base, count, length};
}

void Engine::WriteRecord(FileBlock* handle, int32_t recordNumber, std::span<const uint8_t> record) {
  if (!Begin(handle)) return;
  FileBlock& block = *handle;
  if (const uint16_t e = CheckRecord(block, recordNumber, record.size(), kWriteRecordOutOfRange)) return Finish(e);
  Finish(DoWriteRecord(block, recordNumber, record), handle, true);
}

// Counts allocated slots minus free ones. Begin has already set a success status, so no Finish is
// needed.
int32_t Engine::CountRecords(FileBlock* handle) {
  if (!Begin(handle)) return 0;
  return handle->areas[0].allocatedCount - handle->areas[0].freeCount;
}

void Engine::InsertKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key) {
  if (!Begin(handle, index)) return;
  // Keys longer than kMaxKeyLength are cut before they reach the tree; RemoveKey cuts them the
  // same way, so both see the same stored key.
  Finish(BTree(*this, *handle, index).Insert(recordNumber, key.substr(0, kMaxKeyLength)), handle, true);
}

void Engine::RemoveKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key) {
  if (!Begin(handle, index)) return;
  Finish(BTree(*this, *handle, index).Remove(recordNumber, key.substr(0, kMaxKeyLength)), handle, true);
}

// The walks: the original interface's on the index's own position, a cursor's on its own.

template <typename Step>
void Engine::Walk(FileBlock* handle, int index, IndexPosition* position, Step step) {
  // Every walk builds a fresh BTree over the given position, runs one step and reports its error
  // through Finish as a record operation.
  if (!Begin(handle, index)) return;
  BTree tree(*this, *handle, index, position);
  Finish(step(tree), handle, true);
}

// With own_ set, a null position is passed, as the handle forms do; otherwise the BTree works on
// the cursor's position_.
template <typename Step>
void Engine::Walk(IndexCursor& cursor, Step step) {
  Walk(cursor.block_, cursor.index_, cursor.own_ ? nullptr : &cursor.position_, step);
}

void Engine::LocateKey(FileBlock* handle, int index, int32_t& recordNumber, std::string& key, int direction) {
  Walk(handle, index, nullptr, [&](BTree& tree) { return tree.LocateKey(recordNumber, key, direction); });
}
void Engine::LocateKey(IndexCursor& cursor, int32_t& recordNumber, std::string& key, int direction) {
  Walk(cursor, [&](BTree& tree) { return tree.LocateKey(recordNumber, key, direction); });
}

void Engine::LocateAtLeast(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  Walk(handle, index, nullptr, [&](BTree& tree) { return tree.LocateAtLeast(recordNumber, key); });
}
void Engine::LocateAtLeast(IndexCursor& cursor, int32_t& recordNumber, std::string& key) {
  Walk(cursor, [&](BTree& tree) { return tree.LocateAtLeast(recordNumber, key); });
}

void Engine::LocateAfter(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  Walk(handle, index, nullptr, [&](BTree& tree) { return LocateAfter(tree, recordNumber, key); });
}
void Engine::LocateAfter(IndexCursor& cursor, int32_t& recordNumber, std::string& key) {
  Walk(cursor, [&](BTree& tree) { return LocateAfter(tree, recordNumber, key); });
}

void Engine::StepForward(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  Walk(handle, index, nullptr, [&](BTree& tree) { return tree.StepForward(recordNumber, key); });
}
void Engine::StepForward(IndexCursor& cursor, int32_t& recordNumber, std::string& key) {
  Walk(cursor, [&](BTree& tree) { return tree.StepForward(recordNumber, key); });
}

void Engine::StepForwardMany(FileBlock* handle, int index, size_t most, std::vector<int32_t>& records,
                             int32_t& recordNumber, std::string& key, std::string_view limit) {
  Walk(handle, index, nullptr,
       [&](BTree& tree) { return tree.StepForwardMany(most, records, recordNumber, key, limit); });
}
void Engine::StepForwardMany(IndexCursor& cursor, size_t most, std::vector<int32_t>& records, int32_t& recordNumber,
                             std::string& key, std::string_view limit) {
  Walk(cursor, [&](BTree& tree) { return tree.StepForwardMany(most, records, recordNumber, key, limit); });
}

void Engine::StepBack(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  Walk(handle, index, nullptr, [&](BTree& tree) { return tree.StepBack(recordNumber, key); });
}
void Engine::StepBack(IndexCursor& cursor, int32_t& recordNumber, std::string& key) {
  Walk(cursor, [&](BTree& tree) { return tree.StepBack(recordNumber, key); });
}

// Reset reports nothing, so the success status Begin set stands.
void Engine::ResetPosition(FileBlock* handle, int index) {
  if (!Begin(handle, index)) return;
  BTree(*this, *handle, index).Reset();
}
void Engine::ResetPosition(IndexCursor& cursor) {
  if (!Begin(cursor.block_, cursor.index_)) return;
  BTree(*this, *cursor.block_, cursor.index_, cursor.own_ ? nullptr : &cursor.position_).Reset();
}

// Builds the smallest key that sorts after every entry with this key, then looks for the first
// entry at or after it. For key length 3: "ab" becomes "ab\0", and "ab\xFF" becomes "ac\0" (the
// 255 wraps to 0 and the carry goes left).
uint16_t Engine::LocateAfter(BTree& tree, int32_t& recordNumber, std::string& key) {
  const size_t length = static_cast<size_t>(tree.KeyLength());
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
      // Every byte was 255, so no greater key exists: the position is reset and kNoEntryAfter is
      // returned without a search.
      if (at == 0) {
        tree.Reset();
        return kNoEntryAfter;
      }
    }
  }
  // LocateAtLeast's "none at least" is renamed, so the caller sees the error for this operation.
  const uint16_t e = tree.LocateAtLeast(recordNumber, key);
  return e == kNoEntryAtLeast ? kNoEntryAfter : e;
}

}  // namespace vx
