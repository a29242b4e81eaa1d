#include "lists/selection_chunks.h"

#include <algorithm>

#include "employer/employer.h"
#include "lists/matching.h"
#include "store/errors.h"

namespace vx {

// The chunk's places in the order of their records in the file, near enough: by buckets of
// 1,024 records (351 KB of an employer list, which the processor's caches hold, whatever the
// order inside). A counting sort, in two passes; `records` (the file's record count, when
// known) saves a pass to find the highest, and numbers beyond it, which name no record, share
// the last bucket. Plain sorting where the numbers are too far apart for buckets (a damaged
// index).
void SelectionChunks::PutInFileOrder(int32_t records) {
  constexpr int kShift = 10;
  uint32_t highest = static_cast<uint32_t>(records) + 1;
  if (records <= 0) {
    highest = 0;
    for (const int32_t record : records_) highest = std::max(highest, static_cast<uint32_t>(record));
  }
  const size_t last = highest >> kShift;
  const size_t buckets = last + 1;
  fileOrder_.resize(records_.size());
  if (buckets > 4 * records_.size() + 1024) {
    for (size_t i = 0; i < records_.size(); ++i) fileOrder_[i] = uint64_t{static_cast<uint32_t>(records_[i])} << 32 | i;
    std::sort(fileOrder_.begin(), fileOrder_.end());
    return;
  }
  const auto bucketOf = [&](uint32_t record) { return std::min<size_t>(record >> kShift, last); };
  bucketStarts_.assign(buckets + 1, 0);
  for (const int32_t record : records_) ++bucketStarts_[bucketOf(static_cast<uint32_t>(record)) + 1];
  for (size_t b = 1; b <= buckets; ++b) bucketStarts_[b] += bucketStarts_[b - 1];
  for (size_t i = 0; i < records_.size(); ++i) {
    const uint32_t record = static_cast<uint32_t>(records_[i]);
    fileOrder_[bucketStarts_[bucketOf(record)]++] = uint64_t{record} << 32 | i;
  }
}

namespace {

// The cache lines of the fields `test` reads, asked for ahead.
struct FieldPrefetch {
  size_t offsets[5];
  size_t count = 0;

  explicit FieldPrefetch(const SelectionTest& test) {
    if (test.ReadsName()) {
      offsets[count++] = 69;  // Company
      offsets[count++] = 99;
    }
    if (test.ReadsStateNumber()) offsets[count++] = 168;
    if (test.ReadsJobFunctions()) {
      offsets[count++] = 171;
      offsets[count++] = 183;
    }
  }
  void operator()(const Engine::RecordSlots& slots, int32_t number) const {
    if (number < 1 || number > slots.count) return;
    const uint8_t* record = slots.Record(number).data();
    for (size_t i = 0; i < count; ++i) __builtin_prefetch(record + offsets[i]);
  }
};

// The locks of matching records, read a few matches after each was found, their cache line
// asked for at once: only matches need their lock, and most records of a count do not match.
class LocksOfMatches {
 public:
  // `stays`: the record's bytes stay where they are until the chunk is done (not the copy
  // ReadOneByOne makes, which the next read overwrites).
  void Add(size_t entry, std::span<const uint8_t, kEmployerRecordSize> record, std::vector<uint8_t>& flags,
           bool stays) {
    __builtin_prefetch(record.data() + 4);
    held_[count_++] = {entry, record.data()};
    if (count_ == kHeld || !stays) Resolve(flags);
  }
  void Resolve(std::vector<uint8_t>& flags) {
    for (size_t i = 0; i < count_; ++i) {
      const auto [entry, record] = held_[i];
      if (SelectionFieldsIn{std::span<const uint8_t, kEmployerRecordSize>(record, kEmployerRecordSize)}.Locked() != 0)
        flags[entry] |= SelectionChunks::kLocked;
    }
    count_ = 0;
  }

 private:
  static constexpr size_t kHeld = 16;
  std::pair<size_t, const uint8_t*> held_[kHeld];
  size_t count_ = 0;
};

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
  records_.reserve(chunk_);  // no copies as the chunk grows
  cursor_.NextMany(chunk_, records_);
  if (!cursor_.Valid()) {
    ended_ = true;
    walkError_ = cursor_.Error();
  }
  chunk_ = std::min(chunk_ * 2, kLargestChunk);
  flags_.resize(records_.size());  // every entry's flags are written below

  const SelectionTest test(cursor_.Criteria());
  const Engine::RecordSlots slots = engine.PeekRecordSlots(list);
  const bool inPlace = !slots.empty() && slots.length == kEmployerRecordSize;
  PutInFileOrder(inPlace ? slots.count : 0);
  const FieldPrefetch prefetch(test);
  LocksOfMatches locks;
  constexpr size_t kAhead = 24;
  for (size_t k = 0; k < fileOrder_.size(); ++k) {
    if (inPlace && k + kAhead < fileOrder_.size()) prefetch(slots, static_cast<int32_t>(fileOrder_[k + kAhead] >> 32));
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
    const std::span<const uint8_t, kEmployerRecordSize> record(raw.data(), kEmployerRecordSize);
    const SelectionTest::Result result = test.Test(record);
    flags_[entry] = static_cast<uint8_t>((result.matches ? kMatched : 0) | (result.pastRange ? kPastRange : 0));
    if (result.matches) locks.Add(entry, record, flags_, inPlace);
  }
  locks.Resolve(flags_);
  return !records_.empty();
}

}  // namespace vx
