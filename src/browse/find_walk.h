// The browser's find as a walk over the selection, with no screen: from the current employer
// to the next (or previous) one of the selection holding a text, wrapping once at the end of
// the selection, or first by the company index to a company that begins with the text.
//
// A find over a million employers must take well under a second, so the forward walk tests
// records on their bytes where they stand in memory, in the order of the file (no decoding,
// no screen): every record slot in one pass when all are in memory, keeping the first in key
// order after (or before) the current employer; otherwise the index's entries a chunk at a
// time. Every
// kPollEvery records it asks whether to go on, which is where the screen shows that it is
// busy and reads Esc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "browse/find_text.h"
#include "employer/employer.h"
#include "lists/list_cursor.h"

namespace vx {

struct FindResult {
  enum class Outcome { Found, NotFound, Stopped, Failed };
  Outcome outcome = Outcome::NotFound;
  FindField field = FindField::None;  // where the text is, when found
  uint16_t error = 0;                 // the engine's error, when failed
};

class FindWalk {
 public:
  // Asked every kPollEvery records; false stops the walk.
  using KeepGoing = std::function<bool()>;
  static constexpr size_t kPollEvery = 1024;
  // The forward walk takes the index's entries in chunks growing from kPollEvery to this, and
  // tests each chunk's records in the order they stand in the file.
  static constexpr size_t kLargestChunk = 1 << 19;

  FindWalk(ListCursor& cursor, KeepGoing keepGoing) : cursor_(cursor), keepGoing_(std::move(keepGoing)) {}

  // Each REQUIRES the cursor on the entry of `current`, the window's current record. When the
  // result is Found, the cursor stands on the employer found and holds it in Record();
  // otherwise it is back on `current`.
  //
  // A new text: when it begins some company key, the first employer of the selection whose
  // key begins with it, found through the index; else as Next.
  FindResult First(const FindText& text, const EmployerRecord& current);
  // The next employer in key order holding the text, from the one after `current` to the end
  // of the selection and on from its beginning up to `current` itself.
  FindResult Next(const FindText& text, const EmployerRecord& current);
  // The same backwards.
  FindResult Previous(const FindText& text, const EmployerRecord& current);

 private:
  // The first employer of the selection from the index's first key not below `prefix` whose
  // key begins with it.
  FindResult ByCompanyPrefix(const FindText& text, const std::string& prefix);
  FindResult Step(const FindText& text, const EmployerRecord& current, bool forward);
  // Where every record slot stands in memory: one pass over them in file order, and of those
  // that hold the text the first after the current employer the way the walk goes.
  FindResult InMemory(const FindText& text, const Engine::RecordSlots& slots, bool forward);
  // Next through the index, a chunk of entries at a time, each chunk's records in file order.
  FindResult NextByIndex(const FindText& text);
  // Previous through the index, an entry at a time.
  FindResult PreviousByIndex(const FindText& text);
  // The bytes of record `number` where they stand in memory (read into a copy otherwise);
  // empty, with `error` set, when it cannot be read.
  std::span<const uint8_t> RecordBytes(const Engine::RecordSlots& slots, int32_t number, uint16_t& error);
  // Onto the entry of the record read at `number`, holding it.
  FindResult Arrive(FindField field, const std::span<const uint8_t> bytes, int32_t number);
  FindResult Back(FindResult::Outcome outcome, uint16_t error = 0);
  void PutInFileOrder(size_t count);

  ListCursor& cursor_;
  KeepGoing keepGoing_;
  std::string homeKey_;
  int32_t homeNumber_ = 0;
  std::vector<int32_t> chunk_;
  std::vector<uint64_t> fileOrder_;  // record number << 32 | entry
  EmployerBytes copy_{};
};

}  // namespace vx
