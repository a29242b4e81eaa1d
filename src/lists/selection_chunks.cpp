#include "lists/selection_chunks.h"

#include <algorithm>

#include "employer/employer.h"
#include "lists/matching.h"
#include "store/errors.h"

namespace vx {

// The chunk's places in the order of their records in the file, near enough: by buckets of
// 1,024 records (351 KB of an employer list, which the processor's caches hold, whatever the
// order inside). A counting sort, in two passes; plain sorting where the numbers are too far
// apart for buckets (a damaged index).
void SelectionChunks::PutInFileOrder() {
  constexpr int kShift = 10;
  uint32_t highest = 0;
  for (const int32_t record : records_) highest = std::max(highest, static_cast<uint32_t>(record));
  const size_t buckets = (highest >> kShift) + 1;
  fileOrder_.resize(records_.size());
  if (buckets > 4 * records_.size() + 1024) {
    for (size_t i = 0; i < records_.size(); ++i) fileOrder_[i] = uint64_t{static_cast<uint32_t>(records_[i])} << 32 | i;
    std::sort(fileOrder_.begin(), fileOrder_.end());
    return;
  }
  bucketStarts_.assign(buckets + 1, 0);
  for (const int32_t record : records_) ++bucketStarts_[(static_cast<uint32_t>(record) >> kShift) + 1];
  for (size_t b = 1; b <= buckets; ++b) bucketStarts_[b] += bucketStarts_[b - 1];
  for (size_t i = 0; i < records_.size(); ++i) {
    const uint32_t record = static_cast<uint32_t>(records_[i]);
    fileOrder_[bucketStarts_[record >> kShift]++] = uint64_t{record} << 32 | i;
  }
}

namespace {

// The cache lines of the fields the test reads (at 4, 68-99 and 167-183), fetched ahead.
void PrefetchFields(const Engine::RecordSlots& slots, int32_t number) {
  if (slots.empty() || number < 1 || number > slots.count) return;
  const uint8_t* record = slots.Record(number).data();
  __builtin_prefetch(record + 4);
  __builtin_prefetch(record + 99);
  __builtin_prefetch(record + 183);
}

}  // namespace

std::span<const uint8_t> SelectionChunks::ReadOneByOne(int32_t number, uint16_t& error) {
  Engine& engine = cursor_.engine();
  std::span<const uint8_t> raw = engine.PeekRecord(cursor_.List(), number, kEmployerRecordSize);
  if (engine.EngineOk && raw.empty()) {
    engine.ReadRecord(cursor_.List(), number, copy_);
    raw = copy_;
  }
  error = engine.EngineOk ? 0 : engine.EngineError;
  return error ? std::span<const uint8_t>{} : raw;
}

uint16_t SelectionChunks::Error(size_t entry) const {
  for (const auto& [at, error] : errors_)
    if (at == entry) return error;
  return 0;
}

bool SelectionChunks::Next() {
  records_.clear();
  errors_.clear();
  if (ended_) return false;
  Engine& engine = cursor_.engine();
  FileBlock* list = cursor_.List();
  cursor_.NextMany(chunk_, records_);
  if (!cursor_.Valid()) {
    ended_ = true;
    walkError_ = cursor_.Error();
  }
  chunk_ = std::min(chunk_ * 2, kLargestChunk);
  flags_.assign(records_.size(), 0);

  PutInFileOrder();
  const SelectionTest test(cursor_.Criteria());
  const Engine::RecordSlots slots = engine.PeekRecordSlots(list);
  const bool inPlace = !slots.empty() && slots.length == kEmployerRecordSize;
  constexpr size_t kAhead = 24;
  for (size_t k = 0; k < fileOrder_.size(); ++k) {
    if (k + kAhead < fileOrder_.size()) PrefetchFields(slots, static_cast<int32_t>(fileOrder_[k + kAhead] >> 32));
    const auto number = static_cast<int32_t>(fileOrder_[k] >> 32);
    const auto entry = static_cast<size_t>(fileOrder_[k] & 0xFFFFFFFF);
    std::span<const uint8_t> raw;
    uint16_t error = 0;
    if (!inPlace)
      raw = ReadOneByOne(number, error);
    else if (number < 1 || number > slots.count)
      error = engine_error::kReadPastEnd;  // as PeekRecord says
    else
      raw = slots.Record(number);
    if (error != 0) {
      flags_[entry] = kUnread;
      errors_.emplace_back(entry, error);
      continue;
    }
    const SelectionFields fields =
        SelectionFieldsOf(std::span<const uint8_t, kEmployerRecordSize>(raw.data(), kEmployerRecordSize));
    const SelectionTest::Result result =
        test.Test(RangeName(fields.company, fields.lastName), fields.stateNumber, fields.jobFunctions);
    flags_[entry] = static_cast<uint8_t>((result.matches ? kMatched : 0) | (fields.locked != 0 ? kLocked : 0) |
                                         (result.pastRange ? kPastRange : 0));
  }
  return !records_.empty();
}

}  // namespace vx
