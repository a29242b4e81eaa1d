#include "browse/find_walk.h"

#include "browse/browse_window.h"
#include "lists/matching.h"
#include "store/errors.h"

namespace vx {
namespace {

// How far ahead in a chunk a record's lines are fetched: its place in the file follows no
// order, and the fetches overlap the tests of the records before it.
constexpr size_t kFetchAhead = 16;

void FetchAhead(const Engine::RecordSlots& slots, int32_t number) {
  if (slots.empty() || number < 1 || number > slots.count) return;
  const uint8_t* record = slots.Record(number).data();
  for (size_t at = 0; at < kEmployerRecordSize; at += 64) __builtin_prefetch(record + at);
}

bool BeginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The company key's beginning that typed text would be: a-z in upper case, as keys are made.
std::string AsKeyPrefix(const std::string& typed) {
  std::string prefix = typed;
  for (char& c : prefix)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return prefix;
}

}  // namespace

FindResult FindWalk::Back(FindResult::Outcome outcome, uint16_t error) {
  cursor_.Seek(homeKey_, homeNumber_);
  FindResult result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

std::span<const uint8_t> FindWalk::RecordBytes(const Engine::RecordSlots& slots, int32_t number, uint16_t& error) {
  error = 0;
  if (!slots.empty() && slots.length == kEmployerRecordSize) {
    if (number >= 1 && number <= slots.count) return slots.Record(number);
    error = engine_error::kReadPastEnd;
    return {};
  }
  Engine& engine = cursor_.engine();
  std::span<const uint8_t> raw = engine.PeekRecord(cursor_.List(), number, kEmployerRecordSize);
  if (engine.EngineOk && raw.empty()) {
    engine.ReadRecord(cursor_.List(), number, copy_);
    raw = copy_;
  }
  if (!engine.EngineOk) {
    error = engine.EngineError;
    return {};
  }
  return raw;
}

FindResult FindWalk::Arrive(FindField field, const std::span<const uint8_t> bytes, int32_t number) {
  const EmployerRecord found =
      DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize>(bytes.data(), bytes.size()));
  cursor_.Seek(CompanyKey(found, kCompanyIndex), number);
  if (!cursor_.Valid() || !cursor_.ReadRecord()) return Back(FindResult::Outcome::Failed, cursor_.Error());
  FindResult result;
  result.outcome = FindResult::Outcome::Found;
  result.field = field;
  return result;
}

FindResult FindWalk::First(const FindText& text, const EmployerRecord& current) {
  homeKey_ = CompanyKey(current, kCompanyIndex);
  homeNumber_ = cursor_.RecordNumber();
  const std::string prefix = AsKeyPrefix(text.Typed());
  if (!prefix.empty() && prefix.size() <= static_cast<size_t>(kCompanyKeyLength)) {
    const FindResult result = ByCompanyPrefix(text, prefix);
    if (result.outcome != FindResult::Outcome::NotFound) return result;
  }
  return Next(text, current);
}

FindResult FindWalk::ByCompanyPrefix(const FindText& text, const std::string& prefix) {
  std::string key = prefix;
  int32_t number = 0;
  cursor_.engine().LocateAtLeast(cursor_.List(), kCompanyIndex, number, key);
  if (!cursor_.engine().EngineOk || !BeginsWith(key, prefix)) return Back(FindResult::Outcome::NotFound);
  cursor_.Seek(key, number);
  for (size_t passed = 1; cursor_.Valid() && BeginsWith(cursor_.Key(), prefix); ++passed) {
    if (!cursor_.ReadRecord()) return Back(FindResult::Outcome::Failed, cursor_.Error());
    if (cursor_.Test().matches && !IsEmptyRecord(cursor_.Record())) {
      FindResult result;
      result.outcome = FindResult::Outcome::Found;
      // The key is the company, or the last name when there is none.
      result.field = text.In(cursor_.Record());
      if (result.field == FindField::None) result.field = FindField::Company;
      return result;
    }
    if (passed % kPollEvery == 0 && !keepGoing_()) return Back(FindResult::Outcome::Stopped);
    cursor_.Next();
  }
  if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
  return Back(FindResult::Outcome::NotFound);
}

FindResult FindWalk::Next(const FindText& text, const EmployerRecord& current) {
  homeKey_ = CompanyKey(current, kCompanyIndex);
  homeNumber_ = cursor_.RecordNumber();
  const SelectionTest selection(cursor_.Criteria());
  // The first pass runs from the current employer to the end of the selection, the second from
  // its beginning back to the current employer, which it tests last.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      cursor_.SeekFirst();
      if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
    }
    bool passEnded = false;
    while (!passEnded) {
      chunk_.clear();
      cursor_.NextMany(kPollEvery, chunk_);
      if (!cursor_.Valid()) {
        if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
        passEnded = true;
      }
      const Engine::RecordSlots slots = cursor_.engine().PeekRecordSlots(cursor_.List());
      for (size_t k = 0; k < chunk_.size(); ++k) {
        if (k + kFetchAhead < chunk_.size()) FetchAhead(slots, chunk_[k + kFetchAhead]);
        const int32_t number = chunk_[k];
        uint16_t error = 0;
        const std::span<const uint8_t> raw = RecordBytes(slots, number, error);
        if (error != 0) return Back(FindResult::Outcome::Failed, error);
        const std::span<const uint8_t, kEmployerRecordSize> bytes(raw.data(), kEmployerRecordSize);
        const SelectionFields fields = SelectionFieldsOf(bytes);
        const SelectionTest::Result verdict =
            selection.Test(RangeName(fields.company, fields.lastName), fields.stateNumber, fields.jobFunctions);
        if (verdict.pastRange) {
          passEnded = true;
          break;
        }
        if (verdict.matches)
          if (const FindField field = text.In(bytes); field != FindField::None) return Arrive(field, raw, number);
        if (pass == 1 && number == homeNumber_) return Back(FindResult::Outcome::NotFound);
      }
      if (!passEnded && !keepGoing_()) return Back(FindResult::Outcome::Stopped);
    }
  }
  return Back(FindResult::Outcome::NotFound);
}

FindResult FindWalk::Previous(const FindText& text, const EmployerRecord& current) {
  homeKey_ = CompanyKey(current, kCompanyIndex);
  homeNumber_ = cursor_.RecordNumber();
  size_t passed = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      cursor_.SeekLast();
      if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
    }
    while (true) {
      cursor_.Prev();
      if (!cursor_.Valid()) {
        if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
        break;
      }
      if (!cursor_.ReadRecord()) return Back(FindResult::Outcome::Failed, cursor_.Error());
      const SelectionTest::Result verdict = cursor_.Test();
      if (verdict.pastRange) break;
      if (verdict.matches)
        if (const FindField field = text.In(cursor_.Record()); field != FindField::None) {
          FindResult result;
          result.outcome = FindResult::Outcome::Found;
          result.field = field;
          return result;
        }
      if (pass == 1 && cursor_.RecordNumber() == homeNumber_) return Back(FindResult::Outcome::NotFound);
      if (++passed % kPollEvery == 0 && !keepGoing_()) return Back(FindResult::Outcome::Stopped);
    }
  }
  return Back(FindResult::Outcome::NotFound);
}

}  // namespace vx
