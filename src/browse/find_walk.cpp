#include "browse/find_walk.h"

#include <algorithm>
#include <cstdint>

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
  // The lines of the fields read: the lock word, the six texts and the selection's fields
  // (bytes 4 to 183).
  const uint8_t* record = slots.Record(number).data();
  for (const size_t at : {4, 68, 132, 183}) __builtin_prefetch(record + at);
}

bool BeginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Text as the company index has it: a-z in upper case.
std::string AsInKeys(std::string_view text) {
  std::string prefix(text);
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
  const std::string prefix = AsInKeys(text.Typed());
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

FindResult FindWalk::Next(const FindText& text, const EmployerRecord& current) { return Step(text, current, true); }

FindResult FindWalk::Previous(const FindText& text, const EmployerRecord& current) {
  return Step(text, current, false);
}

FindResult FindWalk::Step(const FindText& text, const EmployerRecord& current, bool forward) {
  homeKey_ = CompanyKey(current, kCompanyIndex);
  homeNumber_ = cursor_.RecordNumber();
  const Engine::RecordSlots slots = cursor_.engine().PeekRecordSlots(cursor_.List());
  if (!slots.empty() && slots.length == kEmployerRecordSize) return InMemory(text, slots, forward);
  return forward ? NextByIndex(text) : PreviousByIndex(text);
}

FindResult FindWalk::InMemory(const FindText& text, const Engine::RecordSlots& slots, bool forward) {
  const SelectionTest selection(cursor_.Criteria());
  // Whether entry a comes before entry b the way the walk goes.
  const auto precedes = [forward](const std::string& keyA, int32_t a, const std::string& keyB, int32_t b) {
    return forward ? keyA < keyB || (keyA == keyB && a < b) : keyB < keyA || (keyA == keyB && b < a);
  };
  struct Candidate {
    std::string key;
    int32_t number = 0;
    FindField field = FindField::None;
  };
  Candidate after, first;  // the first after the current employer, the first of all
  const auto take = [&](Candidate& best, const std::string& key, int32_t number, FindField field) {
    if (best.field == FindField::None || precedes(key, number, best.key, best.number)) best = {key, number, field};
  };
  std::string key;
  for (int32_t number = 1; number <= slots.count; ++number) {
    if (number % kPollEvery == 0 && !keepGoing_()) return Back(FindResult::Outcome::Stopped);
    const std::span<const uint8_t, kEmployerRecordSize> bytes(slots.Record(number).data(), kEmployerRecordSize);
    const SelectionFields fields = SelectionFieldsOf(bytes);
    const std::string_view name = RangeName(fields.company, fields.lastName);
    if (!selection.Test(name, fields.stateNumber, fields.jobFunctions).matches) continue;
    const FindField field = text.In(bytes);
    if (field == FindField::None) continue;
    key = AsInKeys(PadToWidth(name, kCompanyKeyLength));
    if (precedes(homeKey_, homeNumber_, key, number)) take(after, key, number, field);
    take(first, key, number, field);
  }
  const Candidate& chosen = after.field != FindField::None ? after : first;
  if (chosen.field == FindField::None) return Back(FindResult::Outcome::NotFound);
  // A slot given up keeps what it held: only an entry of the index is an employer. Should the
  // one chosen be none, the walk through the index decides.
  cursor_.Seek(chosen.key, chosen.number);
  if (!cursor_.Valid() || !cursor_.ReadRecord()) {
    cursor_.Seek(homeKey_, homeNumber_);
    return forward ? NextByIndex(text) : PreviousByIndex(text);
  }
  FindResult result;
  result.outcome = FindResult::Outcome::Found;
  result.field = chosen.field;
  return result;
}

FindResult FindWalk::NextByIndex(const FindText& text) {
  const SelectionTest selection(cursor_.Criteria());
  size_t chunkSize = kPollEvery;
  size_t tested = 0;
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
      cursor_.NextMany(chunkSize, chunk_);
      if (!cursor_.Valid()) {
        if (cursor_.Error() != 0) return Back(FindResult::Outcome::Failed, cursor_.Error());
        passEnded = true;
      }
      chunkSize = std::min(chunkSize * 2, kLargestChunk);
      size_t usable = chunk_.size();
      if (pass == 1) {
        const auto home = std::find(chunk_.begin(), chunk_.end(), homeNumber_);
        if (home != chunk_.end()) {
          usable = static_cast<size_t>(home - chunk_.begin()) + 1;
          passEnded = true;
        }
      }
      PutInFileOrder(usable);
      // What the chunk holds, by the first entry in key order: the employer holding the text,
      // the end of the range, a record that cannot be read. Entries behind the first of them
      // need no test.
      constexpr size_t kNone = SIZE_MAX;
      size_t hit = kNone, stop = kNone, failed = kNone;
      FindField hitField = FindField::None;
      uint16_t failure = 0;
      const Engine::RecordSlots slots = cursor_.engine().PeekRecordSlots(cursor_.List());
      for (size_t k = 0; k < fileOrder_.size(); ++k) {
        if (k + kFetchAhead < fileOrder_.size())
          FetchAhead(slots, static_cast<int32_t>(fileOrder_[k + kFetchAhead] >> 32));
        const auto number = static_cast<int32_t>(fileOrder_[k] >> 32);
        const auto entry = static_cast<size_t>(fileOrder_[k] & 0xFFFFFFFF);
        if (entry > std::min({hit, stop, failed})) continue;
        uint16_t error = 0;
        const std::span<const uint8_t> raw = RecordBytes(slots, number, error);
        if (error != 0) {
          failed = entry;
          failure = error;
          continue;
        }
        const std::span<const uint8_t, kEmployerRecordSize> bytes(raw.data(), kEmployerRecordSize);
        const SelectionFields fields = SelectionFieldsOf(bytes);
        const SelectionTest::Result verdict =
            selection.Test(RangeName(fields.company, fields.lastName), fields.stateNumber, fields.jobFunctions);
        if (verdict.pastRange) {
          stop = entry;
        } else if (verdict.matches) {
          if (const FindField field = text.In(bytes); field != FindField::None) {
            hit = entry;
            hitField = field;
          }
        }
        if (++tested % kPollEvery == 0 && !keepGoing_()) return Back(FindResult::Outcome::Stopped);
      }
      if (failed < hit && failed < stop) return Back(FindResult::Outcome::Failed, failure);
      if (hit < stop) {
        uint16_t error = 0;
        return Arrive(hitField, RecordBytes(slots, chunk_[hit], error), chunk_[hit]);
      }
      if (stop != kNone) passEnded = true;
    }
  }
  return Back(FindResult::Outcome::NotFound);
}

// The chunk's first `count` entries in the order of their records in the file: a walk over a
// large list in key order would touch the file's pages at random.
void FindWalk::PutInFileOrder(size_t count) {
  fileOrder_.resize(count);
  for (size_t i = 0; i < count; ++i) fileOrder_[i] = uint64_t{static_cast<uint32_t>(chunk_[i])} << 32 | i;
  std::sort(fileOrder_.begin(), fileOrder_.end());
}

FindResult FindWalk::PreviousByIndex(const FindText& text) {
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
