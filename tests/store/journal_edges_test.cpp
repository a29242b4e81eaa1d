// The journal at its edges: records appended by a transaction that never committed, a disk
// that fills up, entries changed on the disk, and a block replaced between its open and its
// lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "store/bytes.h"
#include "store_fixture.h"
#include "support/crash_dos.h"
#include "support/engine_start.h"
#include "support/kill_switch.h"

namespace vx {
namespace {

using namespace engine_error;

struct JournalEdges : test::StoreFixture {
  FileBlock* block = nullptr;

  void Reopen() {
    Start();
    block = nullptr;
    engine->OpenBlock(block, "list", false, true);
    ASSERT_TRUE(engine->EngineOk) << Error();
  }
  // Records 1..count in use with their keys, as a list would hold them.
  std::vector<std::string> Records(FileBlock* b) {
    std::vector<std::string> records;
    for (int32_t n = 1; n <= b->areas[0].allocatedCount; ++n) records.push_back(Record(b, n));
    return records;
  }
};

// Large records, so that a transaction's appended records fill the data file's write-behind
// buffer (1 MiB) and part of them is written before the commit.
constexpr int kLargeRecord = 4000;

void InsertLarge(Engine& engine, FileBlock* block, int i) {
  std::vector<uint8_t> record(kLargeRecord, 'r');
  const std::string key = "R" + std::to_string(10000 + i);
  std::memcpy(record.data() + 4, key.data(), key.size());
  int32_t number = 0;
  engine.InsertRecord(block, number, record);
  if (engine.EngineOk) engine.InsertKey(block, 1, number, key);
}

// A batch killed at any write or flush, before its commit has cut the journal: the next open
// takes every record it appended back, and cuts them off the data file too, so that nothing
// that goes by the file's size (a repair) finds them.
TEST_F(JournalEdges, AppendedRecordsOfABatchKilledBeforeItsCommitAreCutOff) {
  engine->CreateBlock("list", kLargeRecord, 1, {{10, true}});
  engine->OpenBlock(block, "list", false, true);
  for (int i = 0; i < 5; ++i) InsertLarge(*engine, block, i);
  ASSERT_TRUE(engine->EngineOk) << Error();
  engine->CloseBlock(block);
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX"), dia = dir.Read("list.DIA");
  constexpr int kBatch = 700;  // 2.8 MB of records: the buffer is written twice before the commit

  int kills = 0, kept = 0;
  test::TempDir live;  // the batch runs over these files; each kill's files come back to dir
  live.Write("list.DAT", dat);
  live.Write("list.IX", ix);
  live.Write("list.DIA", dia);
  const auto batch = [&] {
    PosixDos livePosix(live.path());
    FaultDos liveDos(livePosix);
    liveDos.SkipFlushes();
    Engine child(liveDos, 30000 + 64 * Engine::kBufferCost);
    test::StartEngine(child);
    FileBlock* b = nullptr;
    child.OpenBlock(b, "list", false, true);
    test::KillAtEveryChange(liveDos);
    child.BeginTransaction(b);
    for (int i = 0; i < kBatch && child.EngineOk; ++i) InsertLarge(child, b, 100 + i);
    if (child.EngineOk) child.CommitTransaction(b);
    return child.EngineOk ? 0 : 1;
  };
  test::SweepKills(live.path(), dir.path(), batch, [&](int n, test::ChildEnd end) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 1000) << "the series must end";
    if (end == test::ChildEnd::Exited0) return;
    ASSERT_EQ(end, test::ChildEnd::Killed);
    ++kills;
    Reopen();
    const int32_t count = block->areas[0].allocatedCount;
    ASSERT_TRUE(count == 5 || count == 5 + kBatch) << count;
    kept += count == 5 + kBatch;
    EXPECT_EQ(Walk(block).size(), static_cast<size_t>(count));
    EXPECT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
    engine->CloseBlock(block);
    EXPECT_EQ(dir.Read("list.DAT").size(), static_cast<size_t>(count + 1) * kLargeRecord)
        << "no slot past the header's count";
  });
  EXPECT_GT(kills, 5);
  EXPECT_LE(kept, 2) << "only a kill after the commit's cut keeps the batch";

  // The same batch stopped by a power cut, which keeps only what was flushed.
  int cuts = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("power cut at change " + std::to_string(n));
    ASSERT_LT(n, 1000) << "the series must end";
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    dir.Write("list.DIA", dia);
    bool stopped = false;
    {
      CrashDos crash(posix);
      Engine cut(crash, 30000 + 64 * Engine::kBufferCost);
      test::StartEngine(cut);
      FileBlock* b = nullptr;
      cut.OpenBlock(b, "list", false, true);
      ASSERT_TRUE(cut.EngineOk) << cut.EngineError;
      crash.StopAt(n);
      cut.BeginTransaction(b);
      for (int i = 0; i < kBatch && cut.EngineOk; ++i) InsertLarge(cut, b, 100 + i);
      if (cut.EngineOk) cut.CommitTransaction(b);
      stopped = crash.Stopped();
      if (stopped) {
        cut.CloseAllBlocks();  // while stopped, its closing changes nothing
        crash.Crash();
      }
    }
    if (!stopped) break;
    ++cuts;
    Reopen();
    const int32_t count = block->areas[0].allocatedCount;
    ASSERT_TRUE(count == 5 || count == 5 + kBatch) << count;
    EXPECT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
    engine->CloseBlock(block);
    EXPECT_EQ(dir.Read("list.DAT").size(), static_cast<size_t>(count + 1) * kLargeRecord);
  }
  EXPECT_GT(cuts, 5);
}

// A disk that stays full: the transaction's images still waiting in memory are restored from
// there, the change is undone, and what stopped it is the full disk, not a damaged journal.
TEST_F(JournalEdges, ADiskThatStaysFullUndoesTheChangeFromMemory) {
  block = Create("list", 10, true, true);
  for (int i = 0; i < 40; ++i) Insert(block, "K" + std::to_string(100 + i));
  const std::vector<std::string> before = Records(block);
  const auto entries = Walk(block);

  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "a batch of large records" : "one employer's add");
    dos.FillDisk();
    engine->BeginTransaction(block);
    if (batch) {
      for (int i = 0; i < 400 && engine->EngineOk; ++i) Insert(block, "B" + std::to_string(1000 + i));
    } else {
      Insert(block, "NEW");
    }
    if (engine->EngineOk) engine->CommitTransaction(block);
    const uint16_t failed = Error();
    EXPECT_TRUE(failed == kDiskFull || engine->RollbackCause() == kDiskFull)
        << failed << ": " << EngineErrorMeaning(failed, engine->RollbackCause());
    EXPECT_NE(failed, kJournalDamaged);
    EXPECT_EQ(Records(block), before) << "the list is as it was";
    EXPECT_EQ(Walk(block), entries);
    EXPECT_EQ(dir.Read("list.DIA").size(), 1u);
    dos.Heal();
    engine->CloseBlock(block);
    Reopen();
    EXPECT_EQ(Records(block), before);
    EXPECT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
  }
}

// Each journal entry carries its CRC-32C. One that fails it with a whole entry after it is
// damage: the block is refused and the files are left for repair. One that fails it, or is cut
// short, at the end is the torn end of a write a crash stopped: the journal ends before it.
TEST_F(JournalEdges, AnEntryFailingItsChecksumIsDamageUnlessItIsTheTornEnd) {
  block = Create("list", 10, true, true);
  for (int i = 0; i < 8; ++i) Insert(block, "K" + std::to_string(100 + i));
  const std::string three = Record(block, 3), five = Record(block, 5);
  // Two changed records in one transaction, each image flushed before its record is written.
  engine->BeginTransaction(block);
  std::array<uint8_t, 32> changed{};
  std::memcpy(changed.data() + 4, "CHANGED", 7);
  engine->WriteRecord(block, 3, changed);
  engine->WriteRecord(block, 5, changed);
  ASSERT_TRUE(engine->EngineOk) << Error();
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX"), dia = dir.Read("list.DIA");
  engine->CloseBlock(block);

  constexpr size_t kEntry = 2 + 4 + 32 + 4;  // code, record number, the record, its checksum
  ASSERT_EQ(dia.size(), 1 + 2 * kEntry);
  ASSERT_EQ(dia[0], '\x01') << "the head byte of a checksummed journal";
  auto flipped = [&](size_t at) {
    std::string d = dia;
    d[at] = static_cast<char>(d[at] ^ 0x20);
    return d;
  };
  // The same two entries as an older program wrote them: head 0, no checksums.
  const std::string plain = std::string(1, '\0') + dia.substr(1, kEntry - 4) + dia.substr(1 + kEntry, kEntry - 4);
  struct Case {
    const char* what;
    std::string journal;
    bool opens;
    std::string three, five;  // the records after the open
  };
  const Case cases[] = {
      {"whole", dia, true, three, five},
      {"a byte of the first image changed", flipped(1 + 10), false, "", ""},
      {"the first entry's checksum changed", flipped(kEntry), false, "", ""},
      {"a code no entry has, then a whole entry", dia.substr(0, 1) + "\xB9\x0B" + dia.substr(3), false, "", ""},
      {"a byte of the last image changed", flipped(1 + kEntry + 10), true, three, "CHANGED"},
      {"the last entry cut short", dia.substr(0, dia.size() - 5), true, three, "CHANGED"},
      {"written by an older program", plain, true, three, five},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    dir.Write("list.DIA", c.journal);
    Start();
    block = nullptr;
    engine->OpenBlock(block, "list", false, true);
    if (!c.opens) {
      EXPECT_EQ(Error(), kJournalDamaged);
      EXPECT_TRUE(dir.Read("list.DAT") == dat && dir.Read("list.IX") == ix) << "the files are left for repair";
      EXPECT_EQ(dir.Read("list.DIA"), c.journal);
      continue;
    }
    ASSERT_TRUE(engine->EngineOk) << Error();
    EXPECT_EQ(Record(block, 3), c.three);
    EXPECT_EQ(Record(block, 5), c.five);
    engine->CloseBlock(block);
    EXPECT_EQ(dir.Read("list.DIA"), std::string(1, '\x01')) << "emptied, and checksummed from now on";
  }
}

// A repair puts new files in the list's place between this program's open and its lock: the
// lock must be taken on the file at the name, and the list read from it.
TEST_F(JournalEdges, ABlockReplacedBetweenOpenAndLockIsOpenedAgain) {
  block = Create("list", 10, true, true);
  for (int i = 0; i < 7; ++i) Insert(block, "K" + std::to_string(100 + i));
  engine->CloseBlock(block);
  const std::string newDat = dir.Read("list.DAT"), newIx = dir.Read("list.IX");
  std::remove(dir.File("list.DAT").c_str());
  std::remove(dir.File("list.IX").c_str());
  std::remove(dir.File("list.DIA").c_str());
  block = Create("list", 10, true, true);
  for (int i = 0; i < 5; ++i) Insert(block, "K" + std::to_string(100 + i));
  engine->CloseBlock(block);

  bool replaced = false;
  dos.OnCall([&](DosOp op, int) {
    if (op != DosOp::Lock || replaced) return;
    replaced = true;  // as repair does: whole new files renamed over the old names
    dir.Write("list.NEW", newDat);
    dir.Write("list.IXN", newIx);
    ASSERT_EQ(std::rename(dir.File("list.NEW").c_str(), dir.File("list.DAT").c_str()), 0);
    ASSERT_EQ(std::rename(dir.File("list.IXN").c_str(), dir.File("list.IX").c_str()), 0);
  });
  engine->OpenBlock(block, "list", false, true);
  dos.OnCall(nullptr);
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(engine->EngineOk) << Error();
  EXPECT_EQ(engine->CountRecords(block), 7) << "the list at the name, not the file it replaced";
  Insert(block, "K200");
  engine->CloseBlock(block);
  Reopen();
  EXPECT_EQ(engine->CountRecords(block), 8) << "the change went into the list at the name";
}

}  // namespace
}  // namespace vx
