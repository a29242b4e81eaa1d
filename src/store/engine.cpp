// Engine start and stop, the operation envelope, and the public operations' wrappers.
#include "store/engine.h"

#include <algorithm>

#include "host/dos.h"
#include "store/errors.h"

namespace vx {

using namespace engine_error;

Engine::Engine(Dos& dos, size_t freeMemory) : dos_(dos), files_(dos), freeMemory_(freeMemory) {}

Engine::~Engine() {
  // As the original's exit handler: close every block that is still open.
  if (started_) CloseAllBlocks();
}

uint32_t Engine::StartEngine(int32_t reserveBytes, uint16_t expandedPages) {
  (void)expandedPages;  // no expanded memory on this host: taken as 0
  const size_t reserve = static_cast<size_t>(std::max<int32_t>(reserveBytes, 0));
  EngineOptions options;
  options.poolBytes = freeMemory_ > reserve ? freeMemory_ - reserve : 0;
  return Start(options);
}

uint32_t Engine::Start(const EngineOptions& options) {
  if (started_) {
    Finish(kAlreadyStarted);
    return 0;
  }
  EngineOk = true;
  EngineError = 0;
  openBlocks_.clear();
  const DosVersion version = dos_.Version();
  files_.SetCommitAvailable(version.major * 256 + version.minor >= 0x031E);

  const size_t count = std::min<size_t>(options.poolBytes / kBufferCost, 0xFFFF);
  if (count < 8) {
    Finish(kTooFewBuffers);
    return 0;
  }
  pool_.assign(count, PageBuffer{});
  // Each new node goes in as the head's previous node; the first is the head of a ring of one.
  head_ = 0;
  pool_[0].next = pool_[0].prev = 0;
  for (int i = 1; i < static_cast<int>(count); ++i) {
    const int before = pool_[static_cast<size_t>(head_)].prev;
    pool_[static_cast<size_t>(i)].prev = before;
    pool_[static_cast<size_t>(i)].next = head_;
    pool_[static_cast<size_t>(before)].next = i;
    pool_[static_cast<size_t>(head_)].prev = i;
  }
  held_.clear();
  pageReads_ = 0;
  started_ = true;
  return static_cast<uint32_t>(count);
}

void Engine::StopEngine() {
  if (!started_) {
    Finish(kNotStarted);
    return;
  }
  CloseAllBlocks();
  if (!EngineOk) return;  // the engine stays started and keeps its buffers
  started_ = false;
  pool_.clear();
  held_.clear();
  head_ = -1;
}

bool Engine::IsOpen(const FileBlock* handle) const {
  return handle && std::find(openBlocks_.begin(), openBlocks_.end(), handle) != openBlocks_.end() &&
         handle->tag == FileBlock::kOpenTag;
}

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

uint16_t Engine::CheckRecord(const FileBlock& block, int32_t recordNumber, size_t length, uint16_t outOfRange) const {
  if (length != static_cast<size_t>(block.RecordLength())) return kBlockDamaged;
  if (recordNumber < 1 || recordNumber > block.areas[0].allocatedCount) return outOfRange;
  return 0;
}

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

int32_t Engine::CountRecords(FileBlock* handle) {
  if (!Begin(handle)) return 0;
  return handle->areas[0].allocatedCount - handle->areas[0].freeCount;
}

void Engine::InsertKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key) {
  if (!Begin(handle, index)) return;
  Finish(DoInsertKey(*handle, index, recordNumber, key.substr(0, kMaxKeyLength)), handle, true);
}

void Engine::RemoveKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key) {
  if (!Begin(handle, index)) return;
  Finish(DoRemoveKey(*handle, index, recordNumber, key.substr(0, kMaxKeyLength)), handle, true);
}

void Engine::LocateKey(FileBlock* handle, int index, int32_t& recordNumber, std::string& key, int direction) {
  if (!Begin(handle, index)) return;
  Finish(DoLocateKey(*handle, index, recordNumber, key, direction), handle, true);
}

void Engine::LocateAtLeast(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  if (!Begin(handle, index)) return;
  Finish(DoLocateAtLeast(*handle, index, recordNumber, key), handle, true);
}

void Engine::StepForward(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  if (!Begin(handle, index)) return;
  Finish(DoStepForward(*handle, index, recordNumber, key), handle, true);
}

void Engine::StepForwardMany(FileBlock* handle, int index, size_t most, std::vector<int32_t>& records,
                             int32_t& recordNumber, std::string& key, std::string_view limit) {
  if (!Begin(handle, index)) return;
  Finish(DoStepForwardMany(*handle, index, most, records, recordNumber, key, limit), handle, true);
}

void Engine::StepBack(FileBlock* handle, int index, int32_t& recordNumber, std::string& key) {
  if (!Begin(handle, index)) return;
  Finish(DoStepBack(*handle, index, recordNumber, key), handle, true);
}

void Engine::ResetPosition(FileBlock* handle, int index) {
  if (!Begin(handle, index)) return;
  AreaDescriptor& area = handle->areas[static_cast<size_t>(index)];
  area.depth = 0;
  area.pathValid = true;
}

}  // namespace vx
