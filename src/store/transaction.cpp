// Transactions: several operations on a journaled block undone or kept as one.
//
// Inside a transaction the operations keep their before-images in the journal instead of
// emptying it, and leave flushing the journal, writing the headers and pages and flushing
// the data and index files to the commit, which then cuts the journal. Whatever stops the transaction before that cut
// (a failed operation, an abort, a close, a crash) leaves a journal that takes every operation back.
#include "store/engine.h"
#include "store/errors.h"
#include "store/private/block_journal.h"

namespace vx {

using namespace engine_error;

void Engine::BeginTransaction(FileBlock* handle) {
  if (!Begin(handle)) return;
  FileBlock& block = *handle;
  if (!block.journaled) return Finish(0);
  if (block.journal->inTransaction) return Finish(kInProgress);
  block.journal->BeginTransaction();
  Finish(0);
}

void Engine::CommitTransaction(FileBlock* handle) {
  if (!Begin(handle)) return;
  FileBlock& block = *handle;
  // Outside a transaction (never begun, or already undone by a failed operation that said
  // so) there is nothing to keep.
  if (!block.journaled || !block.journal->inTransaction) return Finish(0);
  if (block.linked != nullptr) return Finish(CommitLinked(block), handle, true);
  // The operations left their images unflushed and their headers and pages unwritten: the
  // journal goes first, then everything it describes, then the cut.
  uint16_t e = FlushJournal(block);
  if (e == 0) e = WriteOutTransaction(block);
  block.journal->inTransaction = false;
  if (e == 0) e = CommitJournal(block);
  if (e == 0) return Finish(0);
  // Not kept: take every operation back and say what stopped the commit; unless the journal
  // was already cut, when every change is on the disk and the replay's own commit keeps it.
  rollbackCause_ = e;
  bool replayed = false;
  const uint16_t r = RollBack(block, &replayed);
  Finish(r != 0 ? r : replayed ? e : 0, handle, true);
}

uint16_t Engine::WriteOutTransaction(FileBlock& block) {
  uint16_t e = WriteBackBlock(block, false);
  if (e == 0 && block.areas[0].headerDirty) e = WriteDataHeader(block);
  if (e == 0) e = FlushDataFile(block);
  if (e == 0 && block.indexFile.IsOpen()) e = FlushFile(block, block.indexFile);
  return e;
}

void Engine::AbortTransaction(FileBlock* handle) {
  if (!Begin(handle)) return;
  FileBlock& block = *handle;
  if (!block.journaled || !block.journal->inTransaction) return Finish(0);
  Finish(RollBackChange(block), handle, true);
}

bool Engine::InTransaction(const FileBlock* handle) const { return IsOpen(handle) && handle->journal->inTransaction; }

}  // namespace vx
