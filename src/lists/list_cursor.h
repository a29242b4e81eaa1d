// A walk's own place in the open list: the company-index entry it stands on (key and record
// number), the record read there (the working record), and the selection it walks (the
// criteria's test and company range). Each walk owns one; nothing of a walk lives in Program.
//
// The cursor moves one index entry at a time and reads a record only when asked, so that each
// walk keeps its own way of going: the browser tests every record it passes, the print walk
// reads only the entries whose key lies in the range, and counting takes the entries a chunk
// at a time (selection_chunks.h). Each cursor has its own place in the index, so that two walks
// over one list do not move each other; the browser's moves the list's own place, which stands
// for the program's current record.
//
// Valid() is true while the cursor stands on an entry: not after SeekFirst, SeekLast or
// SeekIndexStart (it then stands between entries) and not past either end of the index. A move or read that fails for
// any other reason than an end keeps the engine's error in Error() until the next move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "employer/search_criteria.h"
#include "lists/matching.h"
#include "store/engine.h"

namespace vx {

class ListCursor {
 public:
  // REQUIRES: `list` open and `criteria` alive while the cursor is used. The criteria are read
  // at each test, so a change to them (the browser's adding does that) is seen at once.
  enum class Place { OwnPlace, ListsPlace };
  ListCursor(Engine& engine, FileBlock* list, const SearchCriteria& criteria, Place place = Place::OwnPlace)
      : engine_(engine),
        list_(list),
        criteria_(criteria),
        position_(place == Place::ListsPlace ? IndexCursor::IndexsOwn(list, kCompanyIndex)
                                             : IndexCursor(list, kCompanyIndex)) {}

  bool Valid() const { return valid_; }
  uint16_t Error() const { return error_; }
  const std::string& Key() const { return key_; }
  int32_t RecordNumber() const { return number_; }
  // The working record: what the last ReadRecord() found.
  const EmployerRecord& Record() const { return record_; }

  // Before the range's first entry (before the index's first without a start bound); Next()
  // goes onto it.
  void SeekFirst();
  // After the range's last entry (after the index's last without an end bound); Prev() goes
  // onto it.
  void SeekLast();
  // Before the index's first entry, whatever the range: for a walk that tests the range on
  // every key.
  void SeekIndexStart();
  // Before the first entry KeyInRange() takes (whose key's first letters are not below the
  // range's start): for a walk over the range's run of the index.
  void SeekRangeStart();
  // Onto the entry of `key` and `recordNumber` again (after a change to the list).
  void Seek(const std::string& key, int32_t recordNumber);
  void Next();
  void Prev();
  // Up to `most` entries onward, their record numbers appended to `records` in key order; the
  // cursor then stands on the last of them, not Valid() when the index ran out first. With
  // `toRangeEnd`, the first entry past the company range ends it as the index's end would.
  void NextMany(size_t most, std::vector<int32_t>& records, bool toRangeEnd = false);

  // Reads the record of the entry into Record(); false (Error() says why) when it cannot.
  bool ReadRecord();
  // Reads record `number` (of an entry NextMany took) into Record(), the cursor staying where
  // it stands.
  bool ReadRecordAt(int32_t number);
  // Asks for record `number` to be on its way to the processor (a walk about to read it).
  void Prefetch(int32_t number) const { engine_.PrefetchRecord(list_, number); }
  // The selection's verdict on Record().
  SelectionTest::Result Test() const;
  // Whether the entry's key lies in the company range (the key alone, no record read).
  bool KeyInRange() const;

  Engine& engine() const { return engine_; }
  FileBlock* List() const { return list_; }
  const SearchCriteria& Criteria() const { return criteria_; }

 private:
  // Takes the engine's status after a move: an end of the index (`end`) is no error.
  void Moved(uint16_t end);

  Engine& engine_;
  FileBlock* list_;
  const SearchCriteria& criteria_;
  IndexCursor position_;
  bool valid_ = false;
  uint16_t error_ = 0;
  std::string key_;
  int32_t number_ = 0;
  EmployerRecord record_;
  EmployerBytes bytes_{};  // the record as read, before it is decoded
};

}  // namespace vx
