// The record storage engine: file blocks of fixed-length records with B-tree indexes, a
// least-recently-used pool of index page buffers shared by every open block, and a
// before-image journal for blocks opened as journaled.
//
// Every public operation clears the status first and reports failure through EngineOk and
// EngineError (see store/errors.h); nothing is thrown and nothing is shown. A block handle is
// a pointer to the block's control record, valid from OpenBlock to CloseBlock; the engine
// recognises a stale or foreign handle (kInvalidBlock) without touching what it points to.
//
// REQUIRES: one thread; the Dos given outlives the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/dos_file.h"
#include "store/errors.h"
#include "store/file_block.h"
#include "store/index_page.h"

namespace vx {

class Dos;

// How an engine is started: the memory its page pool may take (each buffer costs
// Engine::kBufferCost; fewer than 8 buffers is error kTooFewBuffers).
struct EngineOptions {
  static constexpr size_t kDefaultPoolBytes = 4 * 1024 * 1024 - 30000;  // 1,496 buffers
  size_t poolBytes = kDefaultPoolBytes;
};

// A walk's own place in one index of an open block (see the walks below). It belongs to the
// block it was made for, and is good while the block is open.
class IndexCursor {
 public:
  IndexCursor() = default;
  IndexCursor(FileBlock* block, int index) : block_(block), index_(index) {}
  // A cursor that moves the index's own position: the walk that stands for the program's
  // current record, as the original interface's walks do.
  static IndexCursor IndexsOwn(FileBlock* block, int index) {
    IndexCursor cursor(block, index);
    cursor.own_ = true;
    return cursor;
  }

 private:
  friend class Engine;
  FileBlock* block_ = nullptr;
  int index_ = 1;
  bool own_ = false;
  IndexPosition position_;
};

class BTree;
class PagePool;
struct PageBuffer;
struct JournalEntry;

class Engine {
 public:
  static constexpr size_t kDefaultFreeMemory = 4 * 1024 * 1024;
  static constexpr size_t kBufferCost = 2784;  // a 2746-byte buffer and its node, rounded

  // `freeMemory` stands for the memory the pool may take (the host has no DOS heap).
  explicit Engine(Dos& dos, size_t freeMemory = kDefaultFreeMemory);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool EngineOk = true;
  uint16_t EngineError = 0;

  // --- Engine -----------------------------------------------------------------------------
  // Starts the engine with a page pool of the options' size; returns the buffers taken.
  uint32_t Start(const EngineOptions& options = {});
  // The same, as the original's interface has it: the pool takes the free memory the engine
  // was made with, less `reserveBytes` kept for the program. Returns the page buffers taken
  // (low 16 bits; there are never any in expanded memory).
  uint32_t StartEngine(int32_t reserveBytes, uint16_t expandedPages);
  void StopEngine();
  bool Started() const { return started_; }

  // --- File blocks and records ------------------------------------------------------------
  // A block that exists and is not in use is replaced, unless `keepExisting`: then it is left
  // as it is and the call succeeds (a creation that only fills a gap, which another program
  // may have filled first).
  void CreateBlock(const std::string& name, int32_t recordLength, int indexCount,
                   const std::vector<KeyDefinition>& keys, bool keepExisting = false);
  // With `shape`, a block whose record length or keys differ from it is refused with kBlockDamaged
  // before anything but the headers is read (ShapeRefused() then tells why).
  void OpenBlock(FileBlock*& handle, const std::string& name, bool readOnly, bool journaled,
                 const BlockShape* shape = nullptr);
  bool ShapeRefused() const { return shapeRefused_; }
  // The file behind a kDosError of a create or an open in the last operation, with the host's error.
  const FilePrimitives::Refusal& LastRefusal() const { return files_.LastRefusal(); }
  // Why the last operation failed and was rolled back (the four RolledBack codes): the error of the
  // write or flush that failed, such as kDiskFull for a full disk. 0 otherwise.
  uint16_t RollbackCause() const { return EngineError >= 10001 && EngineError <= 10004 ? rollbackCause_ : 0; }
  // What the last rollback undid (read it after OpenBlock, which undoes a change a crash left
  // unfinished): `any` when the journal held a change; the records it had appended that were
  // cut off, and the records it had changed or removed that were put back.
  struct Undone {
    bool any = false;
    int32_t appended = 0;
    int32_t restored = 0;
  };
  const Undone& LastUndone() const { return undone_; }
  void CloseBlock(FileBlock*& handle);
  void CloseAllBlocks();
  // Record numbers run from 1 to the allocated count; the caller's record must be exactly the
  // block's record length (else kBlockDamaged: the file is not what the caller takes it for).
  // REQUIRES for each: nothing; numbers out of range are refused (read kReadPastEnd, write kWriteRecordOutOfRange,
  // remove kRemoveRecordOutOfRange).
  void InsertRecord(FileBlock* handle, int32_t& recordNumber, std::span<const uint8_t> record);
  void RemoveRecord(FileBlock* handle, int32_t recordNumber);
  void ReadRecord(FileBlock* handle, int32_t recordNumber, std::span<uint8_t> record);
  // The record where it stands in memory, for a walk that only looks: good until the block's
  // next change. Empty (status still ok) when it is not held in memory: use ReadRecord.
  std::span<const uint8_t> PeekRecord(FileBlock* handle, int32_t recordNumber, size_t recordLength);
  void WriteRecord(FileBlock* handle, int32_t recordNumber, std::span<const uint8_t> record);
  // Every record slot where it stands in memory, for a walk that reads a great many records:
  // good until the block's next change. Empty (status still ok) when they are not all there
  // (a file shorter than its slots say): then PeekRecord or ReadRecord one by one.
  struct RecordSlots {
    const uint8_t* base = nullptr;
    int32_t count = 0;  // records 1..count
    size_t length = 0;
    bool empty() const { return base == nullptr; }
    // The bytes of record n, 1 <= n <= count.
    std::span<const uint8_t> Record(int32_t n) const { return {base + static_cast<size_t>(n) * length, length}; }
  };
  RecordSlots PeekRecordSlots(FileBlock* handle);
  int32_t CountRecords(FileBlock* handle);

  // --- Transactions -----------------------------------------------------------------------
  // Several operations on a journaled block as one change: their before-images stay in the
  // journal until CommitTransaction empties it. An operation that fails inside the
  // transaction rolls all of them back and ends it (its error says so); so does
  // AbortTransaction, and so does the next open after a crash. On a block that is not
  // journaled the three do nothing: its changes are not undoable.
  // REQUIRES: BeginTransaction not inside a transaction (kInProgress otherwise).
  void BeginTransaction(FileBlock* handle);
  // One transaction over two journaled blocks opened from one folder (plain names, no ';'):
  // the `coordinator` (an employer list) and a `partner` that lives beside it. Operations on
  // either are part of it; CommitTransaction or AbortTransaction on either ends it for both,
  // and a failed operation on either undoes both. After a crash the next open of either finds
  // both before or both after (doc/journal.md, "Transactions over two blocks"); the open of a
  // coordinator whose change is undone opens its partner to undo it too. With either block not
  // journaled, nothing is undoable and the call does nothing. Two blocks that cannot be joined
  // (the same, or from different folders, or named with ';') are kInvalidBlock.
  void BeginTransaction(FileBlock* coordinator, FileBlock* partner);
  void CommitTransaction(FileBlock* handle);
  void AbortTransaction(FileBlock* handle);
  bool InTransaction(const FileBlock* handle) const;

  // --- Indexes ----------------------------------------------------------------------------
  void InsertKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key);
  void RemoveKey(FileBlock* handle, int index, int32_t recordNumber, std::string_view key);
  // The walks move the index's own position, as the original interface has it: one walk at a
  // time on an index. Each has a form that moves an IndexCursor's position instead, so that
  // walks of their own (a browser, a count, a print) do not move each other.
  void LocateKey(FileBlock* handle, int index, int32_t& recordNumber, std::string& key, int direction);
  void LocateAtLeast(FileBlock* handle, int index, int32_t& recordNumber, std::string& key);
  void LocateAfter(FileBlock* handle, int index, int32_t& recordNumber, std::string& key);
  void StepForward(FileBlock* handle, int index, int32_t& recordNumber, std::string& key);
  void StepBack(FileBlock* handle, int index, int32_t& recordNumber, std::string& key);
  // StepForward up to `most` times, for a walk that wants the entries' record numbers only:
  // they are appended to `records`, and `recordNumber` and `key` are left at the last entry
  // taken. The status is the last step's (kEndOfIndex when the index ran out first). With a
  // `limit`, an entry whose key, cut to the limit's length, is greater than it ends the walk as
  // the index's end does (it is not taken): a walk up to a range's last key.
  void StepForwardMany(FileBlock* handle, int index, size_t most, std::vector<int32_t>& records, int32_t& recordNumber,
                       std::string& key, std::string_view limit = {});
  void ResetPosition(FileBlock* handle, int index);

  void LocateKey(IndexCursor& cursor, int32_t& recordNumber, std::string& key, int direction);
  void LocateAtLeast(IndexCursor& cursor, int32_t& recordNumber, std::string& key);
  void LocateAfter(IndexCursor& cursor, int32_t& recordNumber, std::string& key);
  void StepForward(IndexCursor& cursor, int32_t& recordNumber, std::string& key);
  void StepBack(IndexCursor& cursor, int32_t& recordNumber, std::string& key);
  void StepForwardMany(IndexCursor& cursor, size_t most, std::vector<int32_t>& records, int32_t& recordNumber,
                       std::string& key, std::string_view limit = {});
  void ResetPosition(IndexCursor& cursor);
  // Asks the processor to start fetching a record a walk will read soon; reads nothing.
  void PrefetchRecord(const FileBlock* handle, int32_t recordNumber) const {
    if (IsOpen(handle) && recordNumber >= 1 && recordNumber <= handle->areas[0].allocatedCount)
      handle->dataCache.Prefetch(handle->SlotPosition(0, recordNumber), static_cast<size_t>(handle->RecordLength()));
  }

  const std::vector<FileBlock*>& OpenBlocks() const { return openBlocks_; }

 private:
  friend class EngineProbe;  // the tests' look at the page pool (tests/support/engine_probe.h)

  // --- The page pool (engine_pages.cpp) ----------------------------------------------------
  int BufferCount() const;
  [[nodiscard]] uint16_t FetchPage(FileBlock& block, int index, int32_t page, PageBuffer*& buffer);
  // For a walk that only looks: the buffer holding the page, else (`held` null) its packed bytes
  // where the index file stands in memory, good until the next write through the index file;
  // both null when the file cannot be shown in memory (then FetchPage).
  [[nodiscard]] uint16_t PeekPage(FileBlock& block, int index, int32_t page, PageBuffer*& held, const uint8_t*& packed);
  [[nodiscard]] uint16_t NewPage(FileBlock& block, int index, int32_t& page, PageBuffer*& buffer);
  static void MarkPageChanged(PageBuffer& buffer);
  [[nodiscard]] uint16_t ReleasePage(PageBuffer& buffer);
  [[nodiscard]] uint16_t WriteBackBlock(FileBlock& block, bool release);
  void DropBlockPages(FileBlock& block);
  // Buffers from least to most recently used (for tests of the ring's order).
  std::vector<const PageBuffer*> RingFromLeastRecent() const;
  // Page reads from the index files since the engine started (tests count cache misses).
  uint64_t PageReads() const { return pageReads_; }

  friend class BTree;  // the B-tree of an index reaches the pages and the journal through the engine
  // A walk of `handle`'s index on `position` (the index's own when none): the operation's frame
  // (Begin), then the step, then its status (Finish).
  template <typename Step>
  void Walk(FileBlock* handle, int index, IndexPosition* position, Step step);
  template <typename Step>
  void Walk(IndexCursor& cursor, Step step);
  static uint16_t LocateAfter(BTree& tree, int32_t& recordNumber, std::string& key);
  // The frame of every operation. Begin clears the status and checks started / handle /
  // index, false when it failed; Finish sets the status.
  bool Begin(FileBlock* handle, int index = -1, bool needsHandle = true);
  void Finish(uint16_t error, FileBlock* block = nullptr, bool recordOperation = false);
  bool IsOpen(const FileBlock* handle) const;

  // Blocks and slots (block.cpp, records.cpp).
  [[nodiscard]] uint16_t CloseOne(FileBlock*& handle);
  [[nodiscard]] uint16_t OpenFiles(FileBlock& block, const BlockFileNames& names, bool readOnly,
                                   const BlockShape* shape);
  [[nodiscard]] uint16_t CheckRecord(const FileBlock& block, int32_t recordNumber, size_t length,
                                     uint16_t outOfRange) const;
  [[nodiscard]] uint16_t ReadDataHeader(FileBlock& block);
  [[nodiscard]] uint16_t WriteDataHeader(FileBlock& block);
  [[nodiscard]] uint16_t ReadIndexHeader(FileBlock& block, int index);
  [[nodiscard]] uint16_t WriteIndexHeader(FileBlock& block, int index);
  void EncodeAreaHeader(const FileBlock& block, int area, uint8_t* out) const;
  void DecodeAreaHeader(FileBlock& block, int area, const uint8_t* in);
  [[nodiscard]] uint16_t MarkModified(FileBlock& block);
  [[nodiscard]] uint16_t ReadData(FileBlock& block, int64_t position, void* buffer, size_t count) {
    return block.dataCache.Read(files_, block.dataFile, position, buffer, count);
  }
  [[nodiscard]] uint16_t WriteData(FileBlock& block, int64_t position, const void* buffer, size_t count) {
    if (block.broken) return engine_error::kFlushFailed;
    return block.dataCache.Write(files_, block.dataFile, position, buffer, count);
  }
  [[nodiscard]] uint16_t ReadIndex(FileBlock& block, int64_t position, void* buffer, size_t count) {
    return block.indexCache.Read(files_, block.indexFile, position, buffer, count);
  }
  [[nodiscard]] uint16_t WriteIndex(FileBlock& block, int64_t position, const void* buffer, size_t count) {
    if (block.broken) return engine_error::kFlushFailed;
    return block.indexCache.Write(files_, block.indexFile, position, buffer, count);
  }
  // Appends a zero-filled row to the index file.
  [[nodiscard]] uint16_t AppendIndexRow(FileBlock& block, int64_t position);
  [[nodiscard]] uint16_t AllocateSlot(FileBlock& block, int area, int32_t& slot);
  [[nodiscard]] uint16_t FreeSlot(FileBlock& block, int area, int32_t slot);
  [[nodiscard]] uint16_t DoInsertRecord(FileBlock& block, int32_t& recordNumber, std::span<const uint8_t> record);
  [[nodiscard]] uint16_t DoRemoveRecord(FileBlock& block, int32_t recordNumber);

  // The ring (page_pool.cpp).
  [[nodiscard]] uint16_t WriteBuffer(PageBuffer& buffer);
  [[nodiscard]] uint16_t WriteBeforeReuse(PageBuffer& buffer);  // a changed page, before its buffer is taken
  [[nodiscard]] uint16_t ValidPage(const FileBlock& block, int index, int32_t page) const;

  // The journal (journal.cpp; the journal file itself is the block's BlockJournal).
  [[nodiscard]] uint16_t AppendJournal(FileBlock& block, const uint8_t* bytes, size_t count);
  [[nodiscard]] uint16_t RecordHeaderImage(FileBlock& block, int area, const uint8_t* header, int32_t link);
  [[nodiscard]] uint16_t RecordPageImage(FileBlock& block, PageBuffer& buffer);
  [[nodiscard]] uint16_t JournalPage(FileBlock& block, PageBuffer& buffer);  // once per operation
  // The record as it stands, once per operation or transaction, before it is overwritten.
  [[nodiscard]] uint16_t JournalRecord(FileBlock& block, int32_t recordNumber);
  [[nodiscard]] uint16_t RecordIndexHeaderOnce(FileBlock& block, int index, int32_t link);
  [[nodiscard]] uint16_t FlushJournal(FileBlock& block);
  // Before records appended past the data header's count reach the file: the journal, which
  // holds the header's image from before them, flushed (once per transaction).
  [[nodiscard]] uint16_t SecureAppends(FileBlock& block);
  // Writes the head byte of a journal this program writes, on an empty one of an older kind.
  [[nodiscard]] uint16_t MakeJournalChecksummed(FileBlock& block);
  // Every flush of a block's file: a failure marks the block broken (see FileBlock).
  [[nodiscard]] uint16_t FlushFile(FileBlock& block, DosFile& file);
  // Closes the files of a block whose flush failed, writing nothing; the block stays in the
  // open list, answering kFlushFailed, until it is closed.
  void Abandon(FileBlock& block);
  // The data file's waiting bytes written, then the file flushed.
  [[nodiscard]] uint16_t FlushDataFile(FileBlock& block);
  [[nodiscard]] uint16_t CommitJournal(FileBlock& block);
  // Replays the journal; `replayed` tells whether it held any record. Any rollback ends a
  // transaction. (journal_replay.cpp)
  [[nodiscard]] uint16_t RollBack(FileBlock& block, bool* replayed = nullptr);
  // Transactions over two blocks (linked_transaction.cpp). A change undone in the program: for a
  // linked block, the partner's first, then the coordinator's; a partner that cannot be undone
  // leaves the coordinator to the next open as well.
  [[nodiscard]] uint16_t RollBackChange(FileBlock& block, bool* replayed = nullptr);
  // The open's rollback of a journal that holds a change: a linked one is undone or kept as
  // the coordinator's journal says.
  [[nodiscard]] uint16_t RecoverAtOpen(FileBlock& block);
  [[nodiscard]] uint16_t CommitLinked(FileBlock& block);
  // A transaction's pages and headers written and the block's files flushed, before the cut.
  [[nodiscard]] uint16_t WriteOutTransaction(FileBlock& block);
  static void Unlink(FileBlock& block);
  [[nodiscard]] uint16_t LoadJournal(FileBlock& block, std::vector<uint8_t>& journal);
  [[nodiscard]] uint16_t CheckJournal(FileBlock& block, std::vector<JournalEntry>& entries);
  bool FreeLinksFit(const FileBlock& block, const std::vector<JournalEntry>& entries) const;
  [[nodiscard]] uint16_t ApplyJournalEntry(FileBlock& block, const std::vector<uint8_t>& journal,
                                           const JournalEntry& entry);
  // Ends an operation on a journaled block: commit after success, else roll back. An undone
  // operation reports `rolledBack`, or what stopped it when that is 0.
  [[nodiscard]] uint16_t CompleteJournaled(FileBlock& block, uint16_t error, uint16_t rolledBack, int index = -1);
  // `inserting`: the operation adds a record or a key, and so frees nothing.
  void BeginJournalOperation(FileBlock& block, int index, bool inserting);
  // Ends the journal's part of a successful operation: the journal is emptied, unless a
  // transaction keeps it for its commit.
  [[nodiscard]] uint16_t EndJournaledOperation(FileBlock& block);
  // Flushes the data (and index) file at an operation's end, unless a transaction's commit will.
  [[nodiscard]] uint16_t FlushOperation(FileBlock& block, DosFile& file);
  [[nodiscard]] uint16_t DoWriteRecord(FileBlock& block, int32_t recordNumber, std::span<const uint8_t> record);

  Dos& dos_;
  FilePrimitives files_;
  size_t freeMemory_;
  bool started_ = false;
  std::vector<FileBlock*> openBlocks_;
  std::vector<std::unique_ptr<FileBlock>> blocks_;  // owns every open block
  std::unique_ptr<PagePool> pool_;
  uint64_t pageReads_ = 0;
  bool shapeRefused_ = false;
  uint16_t rollbackCause_ = 0;
  Undone undone_;
  std::vector<uint8_t> scratch_;  // one packed page on its way to or from the index file
};

}  // namespace vx
