// Transactions of several operations on a journaled block, and what a rollback trusts of the
// journal: it is outside input, checked against the files before anything is written.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "store/bytes.h"
#include "store_fixture.h"
#include "support/engine_start.h"

namespace vx {
namespace {

using namespace engine_error;

struct Snapshot {
  int32_t freeHead = 0, freeCount = 0, allocated = 0;
  std::vector<std::pair<std::string, int32_t>> entries;
  std::map<int32_t, std::string> records;  // in use, whole
  bool operator==(const Snapshot&) const = default;
};

struct Transaction : test::StoreFixture {
  FileBlock* block = nullptr;

  Snapshot Take(FileBlock* b) {
    Snapshot s;
    const AreaDescriptor& data = b->areas[0];
    s.freeHead = data.freeHead;
    s.freeCount = data.freeCount;
    s.allocated = data.allocatedCount;
    std::set<int32_t> free;
    std::vector<uint8_t> bytes(32);
    for (int32_t link = data.freeHead; link != -1 && free.size() < 1000;) {
      free.insert(link);
      engine->ReadRecord(b, link, bytes);
      link = GetI32(bytes.data());
    }
    for (int32_t n = 1; n <= data.allocatedCount; ++n) {
      if (free.count(n)) continue;
      engine->ReadRecord(b, n, bytes);
      s.records[n] = std::string(bytes.begin(), bytes.end());
    }
    s.entries = Walk(b);
    return s;
  }

  // Ten records with their keys, record 4 removed (so that an insert reuses its slot).
  void Build() {
    block = Create("list", 10, true, true);
    for (int i = 0; i < 10; ++i) Insert(block, "K" + std::to_string(100 + i));
    engine->RemoveKey(block, 1, 4, "K103");
    engine->RemoveRecord(block, 4);
    ASSERT_TRUE(engine->EngineOk) << Error();
  }

  // Adds one entry (into the freed slot), changes record 2 and removes record 7 with its key.
  void Changes() {
    std::vector<uint8_t> added(32, 'n'), changed(32, 'c');
    int32_t number = 0;
    engine->InsertRecord(block, number, added);
    if (engine->EngineOk) engine->InsertKey(block, 1, number, "A000");
    if (engine->EngineOk) engine->WriteRecord(block, 2, changed);
    if (engine->EngineOk) engine->RemoveRecord(block, 7);
    if (engine->EngineOk) engine->RemoveKey(block, 1, 7, "K106");
  }

  void Reopen() {
    Start();
    block = nullptr;
    engine->OpenBlock(block, "list", false, true);
  }
};

TEST_F(Transaction, SeveralOperationsAreKeptOrUndoneWhole) {
  ASSERT_NO_FATAL_FAILURE(Build());
  const Snapshot before = Take(block);
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");

  struct Case {
    const char* how;
    std::function<void(Transaction&)> end;  // after the changes
    bool kept;
  };
  const Case cases[] = {
      {"committed", [](Transaction& t) { t.engine->CommitTransaction(t.block); }, true},
      {"aborted", [](Transaction& t) { t.engine->AbortTransaction(t.block); }, false},
      {"closed before its commit", [](Transaction& t) { t.engine->CloseBlock(t.block); }, false},
  };
  Snapshot after;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    Reopen();
    engine->BeginTransaction(block);
    ASSERT_TRUE(engine->EngineOk);
    engine->BeginTransaction(block);
    EXPECT_EQ(Error(), kInProgress) << "one transaction at a time";
    Changes();
    ASSERT_TRUE(engine->EngineOk) << Error();
    EXPECT_GT(dir.Read("list.DIA").size(), 1u) << "the journal holds every operation until the end";
    c.end(*this);
    ASSERT_TRUE(engine->EngineOk) << Error();
    EXPECT_EQ(dir.Read("list.DIA").size(), 1u);
    if (!block) Reopen();
    const Snapshot found = Take(block);
    if (c.kept) {
      after = found;
      EXPECT_NE(found, before);
      EXPECT_EQ(found.entries.front(), (std::pair<std::string, int32_t>{"A000", 4}));
    } else {
      EXPECT_EQ(found, before) << "the freed record's first bytes and the changed record back too";
    }
    engine->CloseBlock(block);
  }

  // The last operation fails: all of them are undone, and the transaction is over.
  dir.Write("list.DAT", dat);
  dir.Write("list.IX", ix);
  Reopen();
  engine->BeginTransaction(block);
  std::vector<uint8_t> added(32, 'n'), changed(32, 'c');
  int32_t number = 0;
  engine->InsertRecord(block, number, added);
  engine->InsertKey(block, 1, number, "A000");
  engine->WriteRecord(block, 2, changed);
  dos.FailNth(DosOp::Write, 2, dos_error::kWriteFault);  // the removed record's image
  engine->RemoveRecord(block, 7);
  EXPECT_EQ(Error(), kRemoveRecordRolledBack);
  dos.Heal();
  EXPECT_FALSE(engine->InTransaction(block));
  EXPECT_EQ(Take(block), before);
  engine->CloseBlock(block);
  Reopen();
  EXPECT_EQ(Take(block), before);
}

// A batch of appending inserts images a header only every few records or new pages, not once
// for each; an insert that reuses a freed slot, and a removal, still image theirs (each puts
// back a link). Undone, the transaction leaves the block as it was: the removals' images come
// after dozens of appended records and pages, which the rollback takes only in steps between
// images.
TEST_F(Transaction, AppendsImageFewHeadersAndAreStillUndone) {
  ASSERT_NO_FATAL_FAILURE(Build());
  const Snapshot before = Take(block);
  const int32_t indexPages = block->areas[1].allocatedCount;
  engine->BeginTransaction(block);
  Insert(block, "A000");  // into record 4's freed slot
  constexpr int kAppended = 2000;
  for (int i = 0; i < kAppended; ++i) Insert(block, "B" + std::to_string(10000 + i));  // pages split
  engine->RemoveKey(block, 1, 7, "K106");
  engine->RemoveRecord(block, 7);  // flushes the journal: its link is overwritten now
  ASSERT_TRUE(engine->EngineOk) << Error();
  ASSERT_GT(block->areas[1].allocatedCount, indexPages + 2 * 9) << "the keys took many new pages";

  const std::string dia = dir.Read("list.DIA");
  std::map<int, int> headerImages;  // by area
  const auto* bytes = reinterpret_cast<const uint8_t*>(dia.data());
  ASSERT_EQ(bytes[0], 1) << "a journal whose entries carry checksums";
  for (size_t at = 1; at < dia.size();) {
    const uint16_t code = GetU16(bytes + at);
    if (code == 1000) ++headerImages[GetU16(bytes + at + 2)];
    const size_t size = (code == 1000 ? 34 : code == 3000 ? 6 + 32 : 6 + code * (10 + 9) + 8) + 4;
    ASSERT_LE(at + size, dia.size()) << "a whole record at " << at;
    at += size;
  }
  // (An image per operation would make 2002 data and 2002 index header images.)
  EXPECT_LE(headerImages[0], 2 + kAppended / 8) << "the reusing insert's, the removal's, about one per 9 appended";
  EXPECT_GE(headerImages[0], 2);
  EXPECT_LE(headerImages[1], 2 + block->areas[1].allocatedCount - indexPages)
      << "the first insert's, the removal's, one per page appended at most";

  engine->CloseBlock(block);
  Reopen();
  ASSERT_TRUE(engine->EngineOk) << Error();
  EXPECT_EQ(Take(block), before);
  EXPECT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
}

// A crash in the middle of a transaction: the files as they were on the disk then, the
// journal as it stood. The next open takes every operation back; a journal that does not fit
// the files is refused and changes nothing.
TEST_F(Transaction, TheNextOpenUndoesItOrRefusesAJournalThatDoesNotFit) {
  ASSERT_NO_FATAL_FAILURE(Build());
  const Snapshot before = Take(block);
  engine->BeginTransaction(block);
  Changes();
  ASSERT_TRUE(engine->EngineOk) << Error();
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX"), dia = dir.Read("list.DIA");
  engine->CloseBlock(block);
  // The journal begins with the insert's data header image: code, area, the header, the link.
  ASSERT_EQ(GetU16(reinterpret_cast<const uint8_t*>(dia.data()) + 1), 1000);

  auto withI32 = [&](size_t at, int32_t value) {
    std::string d = dia;
    PutI32(reinterpret_cast<uint8_t*>(d.data()) + at, value);
    return d;
  };
  struct Case {
    const char* what;
    std::string journal;
    bool opens;
  };
  const Case cases[] = {
      {"whole", dia, true},
      {"a header image of another record length", withI32(1 + 4 + 12, 64), false},
      {"more records than the file holds", withI32(1 + 4 + 8, 5000), false},
      {"a free-list head outside the file", withI32(1 + 4, 5000), false},
      {"a free link outside the list", withI32(1 + 30, 900), false},
      {"a code this program does not know", dia.substr(0, 1) + std::string("\xB9\x0B", 2) + dia.substr(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    dir.Write("list.DIA", c.journal);
    Start();
    block = nullptr;
    engine->OpenBlock(block, "list", false, true);
    if (c.opens) {
      ASSERT_TRUE(engine->EngineOk) << Error();
      EXPECT_EQ(Take(block), before);
      engine->CloseBlock(block);
      continue;
    }
    EXPECT_EQ(Error(), kJournalDamaged);
    EXPECT_TRUE(dir.Read("list.DAT") == dat && dir.Read("list.IX") == ix) << "the files are left for repair";
    EXPECT_EQ(dir.Read("list.DIA"), c.journal);
  }
}

// Another program holds the block: an open refused for that has touched none of its files,
// even when it ran before the holder had made the journal (as two programs starting together).
TEST_F(Transaction, AnOpenRefusedBecauseTheBlockIsInUseTouchesNoFile) {
  ASSERT_NO_FATAL_FAILURE(Build());
  engine->BeginTransaction(block);
  Changes();
  const std::string journal = dir.Read("list.DIA");
  ASSERT_GT(journal.size(), 1u);

  // The second program does not see the journal yet.
  struct JournalNotYetThere : FaultDos {
    using FaultDos::FaultDos;
    DosResult<DosHandle> Open(const std::string& name, OpenMode mode) override {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".DIA") return {dos_error::kFileNotFound, {}};
      return FaultDos::Open(name, mode);
    }
  };
  PosixDos otherHost(dir.path());  // a program of its own: its own locks
  JournalNotYetThere late(otherHost);
  Engine other(late, 30000 + 64 * Engine::kBufferCost);
  test::StartEngine(other);
  FileBlock* second = nullptr;
  other.OpenBlock(second, "list", false, true);
  EXPECT_EQ(other.EngineError, kInUse);
  EXPECT_EQ(dir.Read("list.DIA"), journal) << "the holder's journal is as it was";

  engine->CommitTransaction(block);
  EXPECT_TRUE(engine->EngineOk) << Error();
}

}  // namespace
}  // namespace vx
