// Where the fields of the data file's header and of an index header lie, named once for the
// engine, the list check and the repair. The formats, with worked examples, are in
// doc/data-file.md and doc/index-file.md. Integers are 32-bit little-endian.
#pragma once

#include <cstddef>

namespace vx {

constexpr size_t kDataHeaderSize = 21;   // at the start of slot 0; the rest of the slot is zero
constexpr size_t kIndexHeaderSize = 26;  // at the index's row offset in row 0

namespace field_at {

// Both headers begin alike: the free chain and the size of the data file's slots or of the
// index's pages.
constexpr size_t kFreeHead = 0;  // the most recently freed slot or page, -1 when none
constexpr size_t kFreeCount = 4;
constexpr size_t kAllocated = 8;  // slots or pages handed out
constexpr size_t kSlotSize = 12;  // the record length, or the page size

// The data file's header.
constexpr size_t kIndexCount = 16;  // only the low byte is read
constexpr size_t kInUse = 20;       // one byte: 1 while a block without a journal has unclosed changes

// An index header.
constexpr size_t kRoot = 16;        // 0: an empty index
constexpr size_t kDuplicates = 20;  // one byte: 1 when duplicate keys are allowed
constexpr size_t kEntryCount = 22;

}  // namespace field_at
}  // namespace vx
