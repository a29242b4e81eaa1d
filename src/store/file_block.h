// The in-memory control record of an open file block and its area descriptors.
// The files themselves are described in doc/data-file.md, doc/index-file.md and
// doc/journal.md.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/dos_file.h"
#include "store/file_layout.h"
#include "store/index_page.h"
#include "store/read_cache.h"

namespace vx {

constexpr int kMaxIndexes = 100;

struct PathEntry {
  int32_t page = 0;
  int position = 0;
};

// Where a walk stands in an index: the pages from the root down and the item in each
// (path[1..depth]; depth 0 before the first entry or past the last). It holds while the index's
// generation is the one it was taken at: every change to the index moves that on.
struct IndexPosition {
  std::array<PathEntry, kMaxDepth + 1> path{};
  int depth = 0;  // every step moves strictly past the entry it starts from, so that a walk
                  // over a damaged tree ends instead of going round in circles
  bool valid = false;
  uint64_t generation = 0;
};

// One slot area: entry 0 of a block is its data file, entry k its index k.
struct AreaDescriptor {
  int32_t entryCount = 0;
  int32_t freeHead = -1;
  int32_t freeCount = 0;
  int32_t allocatedCount = 0;
  int32_t slotSize = 0;  // record length, or the index's page size
  int32_t root = 0;
  bool duplicates = false;
  bool headerDirty = false;
  bool reusedSlot = false;
  int keyLength = 0;
  int64_t rowOffset = 0;
  IndexPosition position;   // the index's own, which the original interface's walks move
  uint64_t generation = 0;  // moves on with every change to the index
};

struct KeyDefinition {
  int keyLength = 0;
  bool duplicates = false;
};

// What a caller takes a block to be: its record length and the key length of each index
// (whether duplicates are allowed is the block's own business).
struct BlockShape {
  int32_t recordLength = 0;
  std::vector<int> keyLengths;
};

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

struct FileBlock {
  static constexpr uint32_t kOpenTag = 0x4B4C4246;  // "FBLK"

  uint32_t tag = 0;
  DosFile dataFile;
  ReadCache dataCache;  // every read and write of the data file goes through it
  DosFile indexFile;
  ReadCache indexCache;  // and every read and write of the index file through this one
  DosFile journalFile;
  int indexCount = 0;
  int64_t rowSize = 0;
  int32_t rowCount = 0;
  std::vector<AreaDescriptor> areas;  // index count + 1
  bool modified = false;
  bool readOnly = false;
  bool journaled = false;
  bool inUseOnDisk = false;  // the in-use byte read at open

  uint8_t journalHead = 1;  // the journal file's head byte: how its entries are written
  int64_t journalEnd = 1;   // where the next journal record goes
  // A transaction's journal records not yet in the file (they end at journalEnd): they go in
  // one write when the journal is flushed, as nothing they describe may be written before.
  std::vector<uint8_t> journalWaiting;
  JournalOperation operation;
  bool inTransaction = false;  // the journal is emptied by CommitTransaction, not per operation
  // The journal on the disk holds a data header image from before the records that wait to be
  // appended: a crash after they are written has the next open cut them off again.
  bool appendsSecured = false;
  // A flush failed: nothing more is written, and every operation answers 10190 until the
  // block is closed. Its files are closed already, its journal left for the next open.
  bool broken = false;
  FilePrimitives::Refusal failedFlush;  // its file and the host's error, for every later report

  int32_t RecordLength() const { return areas[0].slotSize; }
  int64_t SlotPosition(int area, int32_t slot) const {
    return area == 0 ? static_cast<int64_t>(slot) * areas[0].slotSize
                     : static_cast<int64_t>(slot) * rowSize + areas[static_cast<size_t>(area)].rowOffset;
  }
};

// The three file names of a block name: blanks removed, split at ';' into A (data, journal)
// and B (index), each given its extension.
struct BlockFileNames {
  std::string data, index, journal;
  std::string newData;  // a data file being created, renamed to `data` once whole
  // Present while rebuilt files are being put in the place of the data and index files (one
  // rename each): until it is gone the pair may not belong together, and no open trusts it.
  std::string replacing;
};
BlockFileNames FileNamesOf(const std::string& blockName);

}  // namespace vx
