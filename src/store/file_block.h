// The in-memory control record of an open file block and its area descriptors.
// The files themselves are described in doc/data-file.md, doc/index-file.md and
// doc/journal.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
  // The step at the current depth: the page the walk stands on, and its place in it.
  PathEntry& Top() { return path[static_cast<size_t>(depth)]; }
  const PathEntry& Top() const { return path[static_cast<size_t>(depth)]; }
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

class BlockJournal;

struct FileBlock {
  static constexpr uint32_t kOpenTag = 0x4B4C4246;  // "FBLK"

  FileBlock();
  ~FileBlock();
  FileBlock(const FileBlock&) = delete;
  FileBlock& operator=(const FileBlock&) = delete;

  uint32_t tag = 0;
  std::string name;  // as it was opened
  DosFile dataFile;
  ReadCache dataCache;  // every read and write of the data file goes through it
  DosFile indexFile;
  ReadCache indexCache;  // and every read and write of the index file through this one
  int indexCount = 0;
  int64_t rowSize = 0;
  int32_t rowCount = 0;
  std::vector<AreaDescriptor> areas;  // index count + 1
  bool modified = false;
  bool readOnly = false;
  bool journaled = false;
  bool inUseOnDisk = false;  // the in-use byte read at open

  // The journal: its file, the records of a transaction waiting in memory, what the operation
  // or the transaction has imaged (store/private/block_journal.h).
  std::unique_ptr<BlockJournal> journal;
  // A transaction over two blocks: the other block, whether this one is the coordinator (whose
  // journal's cut is the commit point of both), and the transaction's number.
  FileBlock* linked = nullptr;
  bool coordinator = false;
  uint64_t linkNumber = 0;
  // A flush failed: nothing more is written, and every operation answers kFlushFailed until the
  // block is closed. Its files are closed already, its journal left for the next open.
  bool broken = false;
  FilePrimitives::Refusal failedFlush;  // its file and the host's error, for every later report

  // Area k: 0 the data file, 1..indexCount the indexes.
  AreaDescriptor& Area(int k) { return areas[static_cast<size_t>(k)]; }
  const AreaDescriptor& Area(int k) const { return areas[static_cast<size_t>(k)]; }
  int32_t RecordLength() const { return areas[0].slotSize; }
  int64_t SlotPosition(int area, int32_t slot) const {
    return area == 0 ? static_cast<int64_t>(slot) * areas[0].slotSize
                     : static_cast<int64_t>(slot) * rowSize + Area(area).rowOffset;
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
