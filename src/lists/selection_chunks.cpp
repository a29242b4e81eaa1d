#include "lists/selection_chunks.h"

#include <algorithm>

#include "employer/employer.h"
#include "lists/matching.h"
#include "store/errors.h"
#include "ui/program.h"

namespace vx {

// The chunk's places in the order of their records in the file, near enough: by buckets of
// 1,024 records (351 KB of an employer list, which the processor's caches hold, whatever the
// order inside). A counting sort, in two passes; plain sorting where the numbers are too far
// apart for buckets (a damaged index).
void SelectionChunks::PutInFileOrder() {
  constexpr int kShift = 10;
  uint32_t highest = 0;
  for (const SelectionOutcome& o : outcomes_) highest = std::max(highest, static_cast<uint32_t>(o.recordNumber));
  const size_t buckets = (highest >> kShift) + 1;
  fileOrder_.resize(outcomes_.size());
  if (buckets > 4 * outcomes_.size() + 1024) {
    for (size_t i = 0; i < outcomes_.size(); ++i)
      fileOrder_[i] = uint64_t{static_cast<uint32_t>(outcomes_[i].recordNumber)} << 32 | i;
    std::sort(fileOrder_.begin(), fileOrder_.end());
    return;
  }
  bucketStarts_.assign(buckets + 1, 0);
  for (const SelectionOutcome& o : outcomes_) ++bucketStarts_[(static_cast<uint32_t>(o.recordNumber) >> kShift) + 1];
  for (size_t b = 1; b <= buckets; ++b) bucketStarts_[b] += bucketStarts_[b - 1];
  for (size_t i = 0; i < outcomes_.size(); ++i) {
    const uint32_t record = static_cast<uint32_t>(outcomes_[i].recordNumber);
    fileOrder_[bucketStarts_[record >> kShift]++] = uint64_t{record} << 32 | i;
  }
}

const std::vector<SelectionOutcome>& SelectionChunks::Next() {
  outcomes_.clear();
  if (ended_) return outcomes_;
  Engine& engine = program_.engine;
  FileBlock* list = program_.listBlock;
  records_.clear();
  engine.StepForwardMany(list, kCompanyIndex, chunk_, records_, program_.currentRecordNumber, program_.currentKey);
  if (!engine.EngineOk) {
    ended_ = true;
    if (engine.EngineError != engine_error::kEndOfIndex) walkError_ = engine.EngineError;
  }
  for (const int32_t record : records_) outcomes_.push_back(SelectionOutcome{record, 0, 0});
  chunk_ = std::min(chunk_ * 2, kLargestChunk);

  PutInFileOrder();

  const SelectionTest test(program_.criteria);
  EmployerBytes bytes{};
  const Engine::RecordSlots slots = engine.PeekRecordSlots(list);
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < fileOrder_.size(); ++k) {
    if (k + kAhead < fileOrder_.size()) {
      const auto ahead = static_cast<int32_t>(fileOrder_[k + kAhead] >> 32);
      if (!slots.empty() && ahead >= 1 && ahead <= slots.count) {
        // The cache lines of the fields the test reads (at 4, 68-99 and 167-183).
        const uint8_t* record = slots.Record(ahead).data();
        __builtin_prefetch(record + 4);
        __builtin_prefetch(record + 99);
        __builtin_prefetch(record + 183);
      }
    }
    const uint64_t entry = fileOrder_[k];
    SelectionOutcome& outcome = outcomes_[static_cast<size_t>(entry & 0xFFFFFFFF)];
    std::span<const uint8_t> raw;
    if (!slots.empty() && slots.length == kEmployerRecordSize) {
      // As PeekRecord would: a number outside the slots is a read past the end.
      if (outcome.recordNumber < 1 || outcome.recordNumber > slots.count) {
        outcome.error = engine_error::kReadPastEnd;
        continue;
      }
      raw = slots.Record(outcome.recordNumber);
    } else {
      raw = engine.PeekRecord(list, outcome.recordNumber, kEmployerRecordSize);
      if (engine.EngineOk && raw.empty()) {
        engine.ReadRecord(list, outcome.recordNumber, bytes);
        raw = bytes;
      }
      if (!engine.EngineOk) {
        outcome.error = engine.EngineError;
        continue;
      }
    }
    const SelectionFields fields =
        SelectionFieldsOf(std::span<const uint8_t, kEmployerRecordSize>(raw.data(), kEmployerRecordSize));
    const SelectionTest::Result result = test.Test(fields.company, fields.stateNumber, fields.jobFunctions);
    if (result.matches) outcome.flags |= SelectionOutcome::kMatched;
    if (fields.locked != 0) outcome.flags |= SelectionOutcome::kLocked;
    if (result.pastRange) outcome.flags |= SelectionOutcome::kPastRange;
  }
  return outcomes_;
}

}  // namespace vx
