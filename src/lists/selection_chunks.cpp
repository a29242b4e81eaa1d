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

  // The test on a copy of the criteria, which tells whether the record lies past the range.
  SearchCriteria probe = program_.criteria;
  EmployerRecord scratch;
  EmployerBytes bytes{};
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < fileOrder_.size(); ++k) {
    if (k + kAhead < fileOrder_.size()) engine.PrefetchRecord(list, static_cast<int32_t>(fileOrder_[k + kAhead] >> 32));
    const uint64_t entry = fileOrder_[k];
    SelectionOutcome& outcome = outcomes_[static_cast<size_t>(entry & 0xFFFFFFFF)];
    std::span<const uint8_t> raw = engine.PeekRecord(list, outcome.recordNumber, kEmployerRecordSize);
    if (engine.EngineOk && raw.empty()) {
      engine.ReadRecord(list, outcome.recordNumber, bytes);
      raw = bytes;
    }
    if (!engine.EngineOk) {
      outcome.error = engine.EngineError;
      continue;
    }
    DecodeSelectionFields(std::span<const uint8_t, kEmployerRecordSize>(raw.data(), kEmployerRecordSize), scratch);
    probe.PastRange = false;
    const bool locked = scratch.Locked != 0;
    if (MatchesCriteria(probe, scratch)) outcome.flags |= SelectionOutcome::kMatched;
    if (locked) outcome.flags |= SelectionOutcome::kLocked;
    if (probe.PastRange) outcome.flags |= SelectionOutcome::kPastRange;
  }
  return outcomes_;
}

}  // namespace vx
