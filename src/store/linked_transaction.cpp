// Transactions over two blocks: an employer list and a block beside it, kept or undone
// together (doc/journal.md, "Transactions over two blocks").
//
// Each block keeps its own journal, whose first record names the other block and the
// transaction's number. The order of writes:
//  1. The coordinator's link is written and flushed, then the partner's, before anything else
//     of the transaction reaches either journal or either block's files.
//  2. Each block's images go to its journal before what they describe, as in any transaction.
//  3. The commit writes and flushes both blocks' files, then cuts the coordinator's journal:
//     that flush is the commit point. The partner's journal is cut after it.
// The next open of a partner whose journal holds link N reads the coordinator's journal: still
// holding N, the change is undone; not, the commit point was passed, and the partner's journal
// is cut without being replayed. The open of a coordinator holding N opens the partner first
// (whose own open undoes its half), then undoes its own.
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "host/crc32c.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/private/block_journal.h"
#include "store/private/journal_format.h"

namespace vx {

using namespace engine_error;
using namespace journal_format;

namespace {

struct Link {
  uint64_t number = 0;
  uint8_t role = kCoordinator;
  std::string other;  // the other block's name, in the same folder
};

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string BaseOf(const std::string& name) { return name.substr(FolderOf(name).size()); }

std::vector<uint8_t> LinkRecord(const Link& link) {
  std::vector<uint8_t> record(2 + kLinkHeadSize + link.other.size());
  PutU16(record.data(), kLinkRecord);
  PutU32(record.data() + 2, static_cast<uint32_t>(link.number));
  PutU32(record.data() + 6, static_cast<uint32_t>(link.number >> 32));
  record[10] = link.role;
  record[11] = static_cast<uint8_t>(link.other.size());
  std::copy(link.other.begin(), link.other.end(), record.begin() + 12);
  return record;
}

// The link a journal's bytes (head byte first) begin with; none unless it is whole.
std::optional<Link> LinkAtStart(const std::vector<uint8_t>& journal) {
  constexpr size_t kAt = 1;
  if (journal.size() < kAt + 2 + kLinkHeadSize + kChecksumSize || journal[0] != kHeadChecksummed) return std::nullopt;
  if (GetU16(journal.data() + kAt) != kLinkRecord) return std::nullopt;
  const uint8_t* body = journal.data() + kAt + 2;
  const size_t size = kLinkHeadSize + body[9];
  if (kAt + 2 + size + kChecksumSize > journal.size()) return std::nullopt;
  if (Crc32c(journal.data() + kAt, 2 + size) != GetU32(body + size)) return std::nullopt;
  Link link;
  link.number = GetU32(body) | uint64_t{GetU32(body + 4)} << 32;
  link.role = body[8];
  link.other.assign(reinterpret_cast<const char*>(body + kLinkHeadSize), body[9]);
  return link;
}

// The link an open journal file begins with, if any.
uint16_t ReadLink(FilePrimitives& files, DosFile& file, std::optional<Link>& link) {
  int64_t size = 0;
  if (const uint16_t e = files.FileSizeOf(file, size)) return e;
  std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(size, 1 + 2 + kLinkHeadSize + 255 + kChecksumSize)));
  if (const uint16_t e = files.ReadAt(file, 0, head.data(), head.size())) return e;
  link = LinkAtStart(head);
  return 0;
}

uint64_t NewTransactionNumber() {
  std::random_device source;
  uint64_t number = 0;
  while (number == 0) number = uint64_t{source()} << 32 | source();
  return number;
}

}  // namespace

void Engine::Unlink(FileBlock& block) {
  if (block.linked != nullptr) {
    block.linked->linked = nullptr;
    block.linked->linkNumber = 0;
    block.linked->coordinator = false;
  }
  block.linked = nullptr;
  block.linkNumber = 0;
  block.coordinator = false;
}

void Engine::BeginTransaction(FileBlock* coordinator, FileBlock* partner) {
  if (!Begin(coordinator)) return;
  if (!IsOpen(partner)) return Finish(kInvalidBlock);
  if (partner->broken) {
    files_.Recall(partner->failedFlush);
    return Finish(kFlushFailed, partner);
  }
  FileBlock& a = *coordinator;
  FileBlock& b = *partner;
  const bool plain = a.name.find(';') == std::string::npos && b.name.find(';') == std::string::npos;
  if (&a == &b || !plain || FolderOf(a.name) != FolderOf(b.name) || BaseOf(a.name).size() > 255 ||
      BaseOf(b.name).size() > 255)
    return Finish(kInvalidBlock);
  if (!a.journaled || !b.journaled) return Finish(0);
  if (a.journal->inTransaction || b.journal->inTransaction) return Finish(kInProgress);
  const uint64_t number = NewTransactionNumber();
  for (FileBlock* block : {&a, &b}) {
    block->journal->BeginTransaction();
    block->linkNumber = number;
  }
  a.linked = &b;
  b.linked = &a;
  a.coordinator = true;
  // The coordinator's link is on the disk before anything of the partner's: a partner whose
  // journal names the transaction is undone only while the coordinator's still does.
  const std::vector<uint8_t> first = LinkRecord({number, kCoordinator, BaseOf(b.name)});
  const std::vector<uint8_t> second = LinkRecord({number, kPartner, BaseOf(a.name)});
  FileBlock* failing = &a;
  uint16_t e = AppendJournal(a, first.data(), first.size());
  if (e == 0) e = FlushJournal(a);
  if (e == 0) {
    failing = &b;
    e = AppendJournal(b, second.data(), second.size());
  }
  if (e == 0) e = FlushJournal(b);
  if (e == 0) return Finish(0);
  rollbackCause_ = e;
  const uint16_t r = RollBackChange(a);
  Finish(r != 0 ? r : e, failing, true);
}

uint16_t Engine::RollBackChange(FileBlock& block, bool* replayed) {
  if (block.linked == nullptr) return RollBack(block, replayed);
  FileBlock& coordinator = block.coordinator ? block : *block.linked;
  FileBlock& partner = block.coordinator ? *block.linked : block;
  Unlink(block);
  bool partnerReplayed = false;
  if (const uint16_t e = RollBack(partner, &partnerReplayed)) {
    // The coordinator's journal must keep naming the transaction: its cut would tell the
    // partner's next open that the change was kept. Both are left to the next open.
    if (!coordinator.broken) coordinator.failedFlush = partner.failedFlush;
    Abandon(coordinator);
    return e;
  }
  bool coordinatorReplayed = false;
  const uint16_t e = RollBack(coordinator, &coordinatorReplayed);
  if (replayed) *replayed = &block == &partner ? partnerReplayed : coordinatorReplayed;
  return e;
}

uint16_t Engine::CommitLinked(FileBlock& block) {
  FileBlock& coordinator = block.coordinator ? block : *block.linked;
  FileBlock& partner = block.coordinator ? *block.linked : block;
  uint16_t e = 0;
  for (FileBlock* x : {&coordinator, &partner})
    if (e == 0) e = FlushJournal(*x);
  for (FileBlock* x : {&coordinator, &partner})
    if (e == 0) e = WriteOutTransaction(*x);
  if (e != 0) {
    rollbackCause_ = e;
    const uint16_t r = RollBackChange(block);
    return r != 0 ? r : e;
  }
  coordinator.journal->inTransaction = false;
  partner.journal->inTransaction = false;
  // The commit point.
  Unlink(coordinator);
  e = CommitJournal(coordinator);
  if (e == kFlushFailed) {
    // Whether the cut reached the disk is not known: the next opens read it from there.
    Abandon(partner);
    return e;
  }
  if (e != 0) {
    // The journal was not cut: the change is undone, the partner's half first.
    rollbackCause_ = e;
    if (const uint16_t r = RollBack(partner)) {
      Abandon(coordinator);
      return r;
    }
    const uint16_t r = RollBack(coordinator);
    return r != 0 ? r : e;
  }
  // Kept. A partner journal left uncut is cut by its next open, which finds the coordinator's
  // no longer naming the transaction.
  return CommitJournal(partner);
}

uint16_t Engine::RecoverAtOpen(FileBlock& block) {
  // Only the journal's first record is read here: the rollback reads it whole.
  std::optional<Link> link;
  if (ReadLink(files_, block.journal->file, link) != 0 || !link) return RollBack(block);  // which tells any damage
  const std::string other = FolderOf(block.name) + link->other;
  if (link->role == kPartner) {
    // The coordinator's journal says whether the commit point was passed.
    DosFile file;
    file.path = FileNamesOf(other).journal;
    std::optional<Link> theirs;
    const uint16_t opened = files_.FileOpen(file, true);
    if (opened != 0 && opened != kFileNotFound) return opened;
    if (opened == 0) {
      const uint16_t e = ReadLink(files_, file, theirs);
      files_.CloseIgnoringError(file);
      if (e != 0) return e;
    }
    const bool holds = theirs && theirs->role == kCoordinator && theirs->number == link->number;
    // Passed: every change of both is on the disk, and the journal only needs its cut.
    return holds ? RollBack(block) : CommitJournal(block);
  }
  // The coordinator: the partner's half is undone first, by the partner's own open (already
  // done when this engine holds it open). A partner that is gone has nothing to undo; one in
  // use by another program, or damaged, leaves this block unopened.
  for (const FileBlock* open : openBlocks_)
    if (open->name == other) return RollBack(block);
  FileBlock* partner = nullptr;
  OpenBlock(partner, other, false, true);
  if (EngineOk) {
    CloseBlock(partner);
    if (!EngineOk) return EngineError;
  } else if (EngineError != kFileNotFound) {
    return EngineError;
  }
  return RollBack(block);
}

}  // namespace vx
