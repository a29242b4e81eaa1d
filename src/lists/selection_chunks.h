// The counting walk's way through a large list. The company index gives the employers in key
// order, which is no order at all in the data file: a record at a time, a walk over a million
// employers touches the file's pages at random. Instead the walk takes the index's entries a
// chunk at a time (chunks growing from 1,024 entries, so that a short range costs little),
// works out each record's test in the order of the records in the file, and then hands the
// outcomes over in key order, so that counting, its early stop at the end of the range and its
// errors stay exactly those of a walk a record at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "employer/employer.h"
#include "lists/list_cursor.h"
#include "store/engine.h"

namespace vx {

class SelectionChunks {
 public:
  static constexpr size_t kFirstChunk = 1024;
  static constexpr size_t kLargestChunk = 1 << 19;  // 2 MiB of record numbers

  // What a record's test gave.
  static constexpr uint8_t kMatched = 1;
  static constexpr uint8_t kLocked = 2;     // with kMatched only: the lock is read from matches alone
  static constexpr uint8_t kPastRange = 4;  // the record lies beyond the company range
  static constexpr uint8_t kUnread = 8;     // the record could not be read: Error() says why

  // From where the cursor stands, which the chunks move on.
  explicit SelectionChunks(ListCursor& cursor) : cursor_(cursor) {}

  // Takes the next chunk; false at the end of the index or after an error of the walk itself
  // (WalkError()). Its entries, in key order, are 0..Size()-1.
  bool Next();
  size_t Size() const { return records_.size(); }
  int32_t RecordNumber(size_t entry) const { return records_[entry]; }
  uint8_t Flags(size_t entry) const { return flags_[entry]; }
  uint16_t Error(size_t entry) const;
  uint16_t WalkError() const { return walkError_; }

 private:
  ListCursor& cursor_;
  size_t chunk_ = kFirstChunk;
  bool ended_ = false;
  uint16_t walkError_ = 0;
  std::vector<int32_t> records_;
  // A byte an entry: the test fills them in file order, which is random order here, and a
  // small array stays in the processor's cache.
  std::vector<uint8_t> flags_;
  std::vector<std::pair<size_t, uint16_t>> errors_;  // entry, engine error (damaged lists only)
  std::vector<uint64_t> fileOrder_;                  // record number << 32 | entry
  std::vector<uint32_t> bucketStarts_;
  EmployerBytes copy_{};  // the record ReadOneByOne read last

  void PutInFileOrder(int32_t records);
  // Where the record slots are not all in memory: the bytes of record `number` through the
  // engine; empty, with the engine's error, when it cannot be read.
  std::span<const uint8_t> ReadOneByOne(int32_t number, uint16_t& error);
};

}  // namespace vx
