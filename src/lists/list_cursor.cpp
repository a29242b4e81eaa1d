#include "lists/list_cursor.h"

#include "store/errors.h"

namespace vx {

void ListCursor::Moved(uint16_t end) {
  valid_ = engine_.EngineOk;
  error_ = engine_.EngineOk || engine_.EngineError == end ? 0 : engine_.EngineError;
}

void ListCursor::SeekIndexStart() {
  engine_.ResetPosition(position_);
  valid_ = false;
  error_ = engine_.EngineOk ? 0 : engine_.EngineError;
}

// The first key not below the start, then one back: Next() takes the first entry of the range
// as it takes any other.
void ListCursor::SeekFirst() {
  SeekIndexStart();
  if (error_ != 0 || !CompanyBound(criteria_.StartCompany, "A")) return;
  key_ = PadToWidth(criteria_.StartCompany, kCompanyKeyLength);
  engine_.LocateAtLeast(position_, number_, key_);
  if (!engine_.EngineOk && engine_.EngineError != engine_error::kNoEntryAtLeast) error_ = engine_.EngineError;
  engine_.StepBack(position_, number_, key_);
  if (error_ == 0 && !engine_.EngineOk && engine_.EngineError != engine_error::kBeginningOfIndex)
    error_ = engine_.EngineError;
}

void ListCursor::SeekRangeStart() {
  SeekIndexStart();
  if (error_ != 0 || !CompanyBound(criteria_.StartCompany, "A")) return;
  // Unpadded: a shorter key comes first, so the first entry at least the start itself is the
  // first whose key, cut to the start's length, is not below it.
  key_ = criteria_.StartCompany;
  engine_.LocateAtLeast(position_, number_, key_);
  if (!engine_.EngineOk && engine_.EngineError != engine_error::kNoEntryAtLeast) error_ = engine_.EngineError;
  engine_.StepBack(position_, number_, key_);
  if (error_ == 0 && !engine_.EngineOk && engine_.EngineError != engine_error::kBeginningOfIndex)
    error_ = engine_.EngineError;
}

// The end padded with the highest byte, so that every key that begins with it lies before.
void ListCursor::SeekLast() {
  SeekIndexStart();
  if (error_ != 0 || !CompanyBound(criteria_.EndCompany, "Z")) return;
  key_ = PadWithBlocks(criteria_.EndCompany, kCompanyKeyLength);
  engine_.LocateAfter(position_, number_, key_);
  if (!engine_.EngineOk && engine_.EngineError != engine_error::kNoEntryAfter) error_ = engine_.EngineError;
}

void ListCursor::Seek(const std::string& key, int32_t recordNumber) {
  key_ = key;
  number_ = recordNumber;
  engine_.LocateKey(position_, number_, key_, 0);
  Moved(0);
}

void ListCursor::Next() {
  engine_.StepForward(position_, number_, key_);
  Moved(engine_error::kEndOfIndex);
}

void ListCursor::Prev() {
  engine_.StepBack(position_, number_, key_);
  Moved(engine_error::kBeginningOfIndex);
}

void ListCursor::NextMany(size_t most, std::vector<int32_t>& records, bool toRangeEnd) {
  const std::string_view end = criteria_.EndCompany;
  engine_.StepForwardMany(position_, most, records, number_, key_,
                          toRangeEnd && CompanyBound(end, "Z") ? end : std::string_view());
  Moved(engine_error::kEndOfIndex);
}

bool ListCursor::ReadRecord() { return ReadRecordAt(number_); }

bool ListCursor::ReadRecordAt(int32_t number) {
  // Decoded where it stands in memory when it can be: no copy of it on the way.
  const std::span<const uint8_t> held = engine_.PeekRecord(list_, number, kEmployerRecordSize);
  if (engine_.EngineOk && held.size() == kEmployerRecordSize) {
    DecodeEmployerInto(held.first<kEmployerRecordSize>(), record_);
    return true;
  }
  if (engine_.EngineOk) engine_.ReadRecord(list_, number, bytes_);
  if (!engine_.EngineOk) {
    error_ = engine_.EngineError;
    return false;
  }
  DecodeEmployerInto(bytes_, record_);
  return true;
}

SelectionTest::Result ListCursor::Test() const {
  return SelectionTest(criteria_).Test(RangeName(record_.Company, record_.LastName), record_.StateNumber,
                                       record_.JobFunctions);
}

bool ListCursor::KeyInRange() const {
  const std::string_view key = key_, start = criteria_.StartCompany, end = criteria_.EndCompany;
  if (CompanyBound(start, "A") && key.substr(0, start.size()) < start) return false;
  if (CompanyBound(end, "Z") && key.substr(0, end.size()) > end) return false;
  return true;
}

}  // namespace vx
