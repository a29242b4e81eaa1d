// The journal of one block (format: doc/journal.md): its file, the records of a transaction
// waiting in memory, and what the current operation or transaction has imaged. It writes,
// loads and reads the journal's records; what to image, when to flush, and undoing a change
// are the engine's (journal.cpp, journal_replay.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/dos_file.h"
#include "store/file_layout.h"
#include "store/private/journal_format.h"

namespace vx {

struct FileBlock;

// What the journal remembers during one operation, or during a transaction of several: a page
// or a record is imaged once, before its first change, so its image is the state before all of
// them. Headers are imaged once per operation, since each may restore one free-list link.
struct JournalOperation {
  std::set<std::pair<int, int32_t>> recordedPages;  // (index, page) already imaged
  std::set<int32_t> recordedRecords;                // records already imaged
  bool headerRecorded = false;
  bool inserting = false;                // adds a record or key: frees no slot
  std::vector<int32_t> imagedAllocated;  // by area: its count in the transaction's last image, -1: none
  std::array<uint8_t, kIndexHeaderSize> headerCopy{};
  int pagesTaken = 0;  // new pages allocated so far
  // A slot or page came from the free list: the operation's header must reach the disk
  // before the next one's image is taken, even in a transaction, for the link check of the
  // rollback to hold.
  bool tookFreeSlot = false;
};

// One record of a journal as read: its code, where its bytes after the code begin in the
// journal's bytes, and how many (the checksum not counted).
struct JournalEntry {
  uint16_t code = 0;
  size_t at = 0;
  size_t size = 0;
  int area = 0;                                                        // page and header images
  int32_t number = 0;                                                  // the page or record imaged
  bool beyond = false;                                                 // past what its area is restored to
  std::array<uint8_t, journal_format::kHeaderImageSize - 2> header{};  // header images: area, image, link
};

class BlockJournal {
 public:
  enum class EntryRead { Whole, Cut, Unknown, Damaged };

  DosFile file;
  uint8_t head = journal_format::kHeadChecksummed;  // how its records are written
  int64_t end = 1;                                  // where the next record goes
  // A transaction's records not yet in the file (they end at `end`): they go in one write
  // when the journal is flushed, as nothing they describe may be written before.
  std::vector<uint8_t> waiting;
  JournalOperation operation;
  bool inTransaction = false;  // the journal is emptied by the commit, not per operation
  // The journal on the disk holds a data header image from before the records that wait to be
  // appended: a crash after they are written has the next open cut them off again.
  bool appendsSecured = false;

  // Opens the journal at `path`; a journaled block without one gets a new one, its head byte
  // and its name on the disk before the block is changed through it. `existed` says which.
  [[nodiscard]] uint16_t Open(FilePrimitives& files, const std::string& path, bool journaled, bool readOnly,
                              bool& existed);
  // One record, followed by its CRC-32C in a checksummed journal. In a transaction it waits in
  // memory (written once a megabyte waits); otherwise it is written at once.
  [[nodiscard]] uint16_t Append(FilePrimitives& files, const uint8_t* bytes, size_t count);
  // Writes the records waiting in memory, without flushing; kept when the write fails.
  [[nodiscard]] uint16_t WriteWaiting(FilePrimitives& files);
  // Back to its head byte, not flushed: what waited is done with.
  [[nodiscard]] uint16_t Cut(FilePrimitives& files);
  // Imaging starts afresh for a transaction.
  void BeginTransaction();
  // What the file holds of it, then the records waiting in memory; a journal of more than
  // `most` bytes is damage and is not read.
  [[nodiscard]] uint16_t Load(FilePrimitives& files, int64_t most, std::vector<uint8_t>& journal);
  // The record at `at` of `journal`, read for `block` (its record length, indexes and key
  // lengths give the records' sizes).
  EntryRead ReadEntry(const FileBlock& block, const std::vector<uint8_t>& journal, size_t at,
                      JournalEntry& entry) const;
  // Every record from the head byte on, until the end, the end marker or the torn end of a
  // write a crash stopped; a link record restores nothing and is left out. `sawRecord`: any
  // other record. Damage is kJournalDamaged.
  [[nodiscard]] uint16_t Scan(const FileBlock& block, const std::vector<uint8_t>& journal,
                              std::vector<JournalEntry>& entries, bool& sawRecord) const;
};

}  // namespace vx
