// The journal: every write or flush of a journaled operation fails in turn, and the block must
// come back exactly as it was before the operation.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "store/bytes.h"
#include "store/private/page_pool.h"
#include "store_fixture.h"
#include "support/crash_dos.h"
#include "support/engine_probe.h"

namespace vx {
namespace {

using namespace engine_error;
using Entries = std::vector<std::pair<std::string, int32_t>>;

std::string K(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "K%04d", n);
  return buffer;
}

// What "the same block" means: header counts, the free chain, every record in use, the
// index's entries, and a sound tree.
struct BlockState {
  int32_t freeHead = 0, freeCount = 0, allocated = 0;
  std::vector<int32_t> freeChain;
  std::map<int32_t, std::string> records;
  Entries entries;
  std::string tree;
  bool operator==(const BlockState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BlockState& s) {
  out << "head " << s.freeHead << " free " << s.freeCount << " allocated " << s.allocated << " chain [";
  for (int32_t f : s.freeChain) out << f << " ";
  out << "] records " << s.records.size() << " entries " << s.entries.size() << " tree '" << s.tree << "'";
  return out;
}

struct Journal : test::StoreFixture {
  FileBlock* block = nullptr;

  BlockState State(FileBlock* b) {
    BlockState s;
    const AreaDescriptor& data = b->areas[0];
    s.freeHead = data.freeHead;
    s.freeCount = data.freeCount;
    s.allocated = data.allocatedCount;
    std::vector<uint8_t> bytes(32);
    for (int32_t link = data.freeHead; link != -1 && s.freeChain.size() < 1000;) {
      s.freeChain.push_back(link);
      engine->ReadRecord(b, link, bytes);
      link = GetI32(bytes.data());
    }
    for (int32_t n = 1; n <= data.allocatedCount; ++n) {
      if (std::find(s.freeChain.begin(), s.freeChain.end(), n) != s.freeChain.end()) continue;
      engine->ReadRecord(b, n, bytes);
      // The first four bytes belong to the engine (a freed slot's link) and are not journaled.
      s.records[n] = std::string(bytes.begin() + 4, bytes.end());
    }
    s.entries = Walk(b);
    s.tree = test::CheckIndex(*engine, b, 1, dir.path());
    return s;
  }

  void Restart() {
    engine = std::make_unique<Engine>(dos, 30000 + 64 * Engine::kBufferCost);
    engine->StartEngine(30000, 0);
    block = nullptr;
  }
  void Reopen() {
    Restart();
    engine->OpenBlock(block, "list", false, true);
    ASSERT_TRUE(engine->EngineOk) << Error();
  }
  void AddKeys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) Insert(block, k);
  }

  struct Files {
    std::string dat, ix, dia;
  };
  // A new journaled block as `build` makes it, closed: its state and its files.
  void Prepare(const std::function<void(Journal&)>& build, BlockState& state, Files& files) {
    Restart();
    engine->CreateBlock("list", 32, 1, {{10, true}});
    engine->OpenBlock(block, "list", false, true);
    build(*this);
    ASSERT_TRUE(engine->EngineOk) << Error();
    state = State(block);
    ASSERT_EQ(state.tree, "");
    engine->CloseBlock(block);
    files = {dir.Read("list.DAT"), dir.Read("list.IX"), dir.Read("list.DIA")};
  }
  void Restore(const Files& files) {
    dir.Write("list.DAT", files.dat);
    dir.Write("list.IX", files.ix);
    dir.Write("list.DIA", files.dia);
  }
};

struct Scenario {
  const char* name;
  std::function<void(Journal&)> build;  // on the open journaled block "list"
  std::function<void(Journal&)> operation;
  uint16_t rolledBack;
};

std::vector<std::string> Keys(int from, int to, int step) {
  std::vector<std::string> keys;
  for (int i = from; i <= to; i += step) keys.push_back(K(i));
  return keys;
}

const Scenario kScenarios[] = {
    {"InsertRecord appended", [](Journal& j) { j.AddKeys(Keys(0, 4, 1)); },
     [](Journal& j) {
       std::vector<uint8_t> r(32, 'n');
       int32_t n = 0;
       j.engine->InsertRecord(j.block, n, r);
     },
     kInsertRecordRolledBack},
    {"InsertRecord reusing a freed slot",
     [](Journal& j) {
       j.AddKeys(Keys(0, 4, 1));
       j.engine->RemoveRecord(j.block, 2);
       j.engine->RemoveRecord(j.block, 4);
     },
     [](Journal& j) {
       std::vector<uint8_t> r(32, 'n');
       int32_t n = 0;
       j.engine->InsertRecord(j.block, n, r);
     },
     kInsertRecordRolledBack},
    {"RemoveRecord", [](Journal& j) { j.AddKeys(Keys(0, 4, 1)); },
     [](Journal& j) { j.engine->RemoveRecord(j.block, 3); }, kRemoveRecordRolledBack},
    {"InsertKey plain", [](Journal& j) { j.AddKeys(Keys(0, 20, 2)); },
     [](Journal& j) { j.engine->InsertKey(j.block, 1, 99, K(5)); }, kInsertKeyRolledBack},
    {"InsertKey rotation",
     [](Journal& j) {
       j.AddKeys(Keys(0, 124, 2));
       j.AddKeys(Keys(1, 61, 2));
     },
     [](Journal& j) { j.engine->InsertKey(j.block, 1, 99, "K0001A"); }, kInsertKeyRolledBack},
    {"InsertKey leaf split",
     [](Journal& j) {
       j.AddKeys(Keys(0, 124, 2));
       j.AddKeys(Keys(1, 61, 2));
       j.AddKeys(Keys(126, 186, 2));
     },
     [](Journal& j) { j.engine->InsertKey(j.block, 1, 99, "K0001A"); }, kInsertKeyRolledBack},
    {"InsertKey root split", [](Journal& j) { j.AddKeys(Keys(0, 61, 1)); },
     [](Journal& j) { j.engine->InsertKey(j.block, 1, 99, K(62)); }, kInsertKeyRolledBack},
    {"InsertKey root split over free pages",
     [](Journal& j) {
       j.AddKeys(Keys(0, 124, 2));
       j.engine->RemoveKey(j.block, 1, 1, K(0));  // merge: two pages freed, one leaf of 62
     },
     [](Journal& j) { j.engine->InsertKey(j.block, 1, 99, K(1)); }, kInsertKeyRolledBack},
    {"RemoveKey plain", [](Journal& j) { j.AddKeys(Keys(0, 20, 1)); },
     [](Journal& j) { j.engine->RemoveKey(j.block, 1, 6, K(5)); }, kRemoveKeyRolledBack},
    {"RemoveKey borrow",
     [](Journal& j) {
       j.AddKeys(Keys(0, 124, 2));
       j.AddKeys({"K0125", "K0126"});
     },
     [](Journal& j) { j.engine->RemoveKey(j.block, 1, 1, K(0)); }, kRemoveKeyRolledBack},
    {"RemoveKey merge and root collapse", [](Journal& j) { j.AddKeys(Keys(0, 124, 2)); },
     [](Journal& j) { j.engine->RemoveKey(j.block, 1, 1, K(0)); }, kRemoveKeyRolledBack},
};

// A failed flush may have lost what was written, and the host's cache of the file cannot be
// trusted: the operation fails with 10190, the block writes nothing more, and the next open
// finds it as it was before the operation (or after it, when only the journal's cut was not
// made durable).
TEST_F(Journal, EveryFailedWriteRollsBackAndEveryFailedFlushIsLeftToTheNextOpen) {
  for (const Scenario& scenario : kScenarios) {
    for (const bool flushes : {false, true}) {
      SCOPED_TRACE(std::string(scenario.name) + (flushes ? ", failing flushes" : ", failing writes"));
      // Build the starting state, then keep its files.
      dos.Heal();
      BlockState before;
      Files files;
      ASSERT_NO_FATAL_FAILURE(Prepare(scenario.build, before, files));
      Reopen();
      scenario.operation(*this);
      ASSERT_TRUE(engine->EngineOk) << Error();
      const BlockState done = State(block);
      engine->CloseBlock(block);

      int failures = 0;
      for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        Restore(files);
        Reopen();
        const int writes = dos.Calls(DosOp::Write), commits = dos.Calls(DosOp::Commit);
        if (flushes)
          dos.FailNth(DosOp::Commit, n, dos_error::kDriveNotReady);  // what an I/O error is told as
        else
          dos.FailNth(DosOp::Write, n, dos_error::kWriteFault);
        scenario.operation(*this);
        const uint16_t result = Error();
        const bool reached = flushes ? dos.Calls(DosOp::Commit) - commits >= n : dos.Calls(DosOp::Write) - writes >= n;
        dos.Heal();
        if (!reached) {
          ASSERT_EQ(result, 0) << "the operation without a fault";
          break;
        }
        if (flushes) {
          ++failures;
          EXPECT_EQ(result, kFlushFailed);
          EXPECT_EQ(engine->LastRefusal().dosError, dos_error::kDriveNotReady) << "the host's error is kept";
          const int writes = dos.Calls(DosOp::Write);
          engine->InsertKey(block, 1, 1, "AFTER");
          EXPECT_EQ(Error(), kFlushFailed) << "the block answers 10190 until it is closed";
          EXPECT_EQ(dos.Calls(DosOp::Write), writes) << "and writes nothing more";
          engine->CloseBlock(block);
          EXPECT_TRUE(engine->EngineOk) << Error();
          Reopen();
          const BlockState after = State(block);
          EXPECT_TRUE(after == before || after == done) << after;
          EXPECT_EQ(after.tree, "");
          EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "the next open emptied the journal";
          engine->CloseBlock(block);
          continue;
        }
        engine->CloseBlock(block);
        Reopen();
        const BlockState after = State(block);
        if (result == 0) {
          EXPECT_NE(after, before) << "reported done but nothing changed";
          EXPECT_EQ(after.tree, "");
        } else {
          ++failures;
          EXPECT_TRUE(result == scenario.rolledBack || result == kJournalDamaged) << "reported " << result;
          EXPECT_EQ(after, before);
        }
        EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "the journal is empty again";
        engine->CloseBlock(block);
      }
      EXPECT_GT(failures, 1) << "the faults must reach the operation";
    }
  }
}

// The machine stops at every write and flush of each journaled operation in turn, and the
// disk keeps only what had been flushed: the next open must find the block as it was before
// the operation, or as the whole operation left it. This is what tests the flush order.
TEST_F(Journal, ACrashLosingUnflushedWritesLeavesTheBlockBeforeOrAfter) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    BlockState before;
    Files files;
    ASSERT_NO_FATAL_FAILURE(Prepare(scenario.build, before, files));
    Reopen();
    scenario.operation(*this);
    ASSERT_TRUE(engine->EngineOk) << Error();
    const BlockState done = State(block);
    engine->CloseBlock(block);

    int crashes = 0;
    for (int n = 1; n < 300; ++n) {
      SCOPED_TRACE("stopped at change " + std::to_string(n));
      Restore(files);
      bool stopped = false;
      {
        CrashDos crash(posix);
        engine = std::make_unique<Engine>(crash, 30000 + 64 * Engine::kBufferCost);
        engine->StartEngine(30000, 0);
        block = nullptr;
        engine->OpenBlock(block, "list", false, true);
        ASSERT_TRUE(engine->EngineOk) << Error();
        crash.StopAt(n);
        scenario.operation(*this);
        stopped = crash.Stopped();
        engine.reset();  // while stopped its closing changes nothing
        if (stopped) crash.Crash();
      }
      if (!stopped) break;
      ++crashes;
      Reopen();
      const BlockState after = State(block);
      EXPECT_TRUE(after == before || after == done) << after;
      EXPECT_EQ(after.tree, "");
      EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "the journal is empty again";
      engine->CloseBlock(block);
    }
    EXPECT_GT(crashes, 3) << "the crashes must reach the operation";
  }
}

// Creating a list and its journal, stopped anywhere: afterwards there is no list, or a whole
// one that opens (empty, or holding what was added and flushed).
TEST_F(Journal, ACrashWhileCreatingLeavesNoBlockOrAWholeOne) {
  int crashes = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("stopped at change " + std::to_string(n));
    for (const char* f : {"list.DAT", "list.IX", "list.DIA", "list.NEW"}) std::remove(dir.File(f).c_str());
    bool stopped = false;
    {
      CrashDos crash(posix);
      crash.StopAt(n);
      engine = std::make_unique<Engine>(crash, 30000 + 64 * Engine::kBufferCost);
      engine->StartEngine(30000, 0);
      engine->CreateBlock("list", 32, 1, {{10, true}});
      block = nullptr;
      engine->OpenBlock(block, "list", false, true);
      std::vector<uint8_t> record(32, 'a');
      int32_t number = 0;
      if (engine->EngineOk) engine->InsertRecord(block, number, record);
      if (engine->EngineOk) engine->InsertKey(block, 1, number, "ACME");
      stopped = crash.Stopped();
      engine.reset();
      if (stopped) crash.Crash();
    }
    if (!stopped) break;
    ++crashes;
    if (!dir.Exists("list.DAT")) continue;
    Reopen();
    const BlockState after = State(block);
    EXPECT_EQ(after.tree, "");
    EXPECT_LE(after.records.size(), 1u);
    EXPECT_LE(after.entries.size(), after.records.size()) << "a key never comes before its record";
    engine->CloseBlock(block);
  }
  EXPECT_GT(crashes, 10);
}

TEST_F(Journal, ARollbackThatFailsTooIsFinishedAtTheNextOpen) {
  const Scenario& split = kScenarios[5];
  ASSERT_STREQ(split.name, "InsertKey leaf split");
  Restart();
  engine->CreateBlock("list", 32, 1, {{10, true}});
  engine->OpenBlock(block, "list", false, true);
  split.build(*this);
  const BlockState before = State(block);
  engine->CloseBlock(block);
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  // How often the split writes: every one of those writes fails in turn below.
  Reopen();
  const int writesBefore = dos.Calls(DosOp::Write);
  split.operation(*this);
  const int writes = dos.Calls(DosOp::Write) - writesBefore;
  engine->CloseBlock(block);
  ASSERT_GT(writes, 3);
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("writes fail from call " + std::to_string(n));
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    dir.Write("list.DIA", std::string(1, '\0'));
    Reopen();
    dos.FailFrom(DosOp::Write, n, dos_error::kWriteFault);  // the disk is gone for good
    split.operation(*this);
    EXPECT_EQ(Error(), kJournalDamaged);
    dos.Heal();
    engine->CloseBlock(block);
    Reopen();  // the power is back: the open replays what the journal holds
    EXPECT_EQ(State(block), before);
    engine->CloseBlock(block);
  }
}

TEST_F(Journal, EdgeCases) {
  engine->CreateBlock("list", 32, 1, {{10, true}});
  engine->OpenBlock(block, "list", false, true);
  ASSERT_TRUE(engine->EngineOk);
  EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "created with its head byte";
  AddKeys(Keys(0, 70, 1));
  EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "after a completed InsertKey";
  engine->InsertKey(block, 1, 1, K(0));
  EXPECT_EQ(Error(), kEntryPresent);
  EXPECT_EQ(dir.Read("list.DIA").size(), 1u) << "a duplicate commits";
  const BlockState before = State(block);
  engine->CloseBlock(block);
  EXPECT_TRUE(dir.Exists("list.DIA")) << "a journaled block leaves its journal at close";

  // A journal cut short in the middle of its second record: the first is still replayed.
  const std::string ix = dir.Read("list.IX");
  std::string damagedIx = ix;
  for (size_t i = 2486; i < damagedIx.size() && i < 2486 + 400; ++i) damagedIx[i] = 'X';  // page 1 overwritten
  std::string journal(1, '\0');
  journal += std::string("\x01\x00\x01\x00\x00\x00", 6);  // page image: 1 item of index 1
  std::string item(19, '\0');
  item[0] = 7;
  item[8] = 3;
  item.replace(9, 3, "ZZZ");
  journal += item + std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8);  // page 1, no child
  journal += std::string("\x01\x00\x01\x00", 4);                         // the next record breaks off
  dir.Write("list.DIA", journal);
  dir.Write("list.IX", damagedIx);
  FileBlock* readOnly = nullptr;
  engine->OpenBlock(readOnly, "list", true, false);
  EXPECT_EQ(Error(), kJournalReadOnly);
  EXPECT_EQ(dir.Read("list.DIA"), journal) << "left as it was";
  engine->OpenBlock(block, "list", false, false);
  ASSERT_TRUE(engine->EngineOk) << Error();
  EXPECT_FALSE(dir.Exists("list.DIA")) << "a block opened without journal removes a leftover one";
  PageBuffer* page = nullptr;
  ASSERT_EQ(EngineProbe::FetchPage(*engine, *block, 1, 1, page), 0);
  EXPECT_EQ(page->page.count, 1);
  EXPECT_EQ(page->page.Item(1).Key(), "ZZZ") << "the whole record was replayed";
  engine->CloseBlock(block);

  // A journal of one byte is not replayed.
  dir.Write("list.IX", ix);
  dir.Write("list.DIA", std::string(1, '\x55'));
  engine->OpenBlock(block, "list", false, true);
  ASSERT_TRUE(engine->EngineOk);
  EXPECT_EQ(State(block), before);
  engine->CloseBlock(block);

  // An unknown record code cannot be replayed.
  dir.Write("list.DIA", std::string("\0\xE7\x03", 3));  // code 999
  engine->OpenBlock(block, "list", false, true);
  EXPECT_EQ(Error(), kJournalDamaged);
}

// What a crash can leave of a journal: its zero-filled unwritten end ends it (what comes
// before is replayed); a journal cut to nothing holds no change, for readers and writers
// alike; anything else that cannot be replayed is still refused.
TEST_F(Journal, AZeroFilledEndEndsTheJournalAndAnEmptyOneHoldsNothing) {
  engine->CreateBlock("list", 32, 1, {{10, true}});
  engine->OpenBlock(block, "list", false, true);
  AddKeys(Keys(0, 9, 1));
  const BlockState before = State(block);
  engine->CloseBlock(block);
  const std::string dat = dir.Read("list.DAT");

  // An unfinished RemoveRecord: its images reached the journal, which its failed flush left
  // for the next open.
  Reopen();
  dos.FailNth(DosOp::Commit, 2, dos_error::kWriteFault);  // the data file's flush
  engine->RemoveRecord(block, 3);
  EXPECT_EQ(Error(), kFlushFailed);
  const std::string journal = dir.Read("list.DIA");
  dos.Heal();
  engine->CloseBlock(block);
  Restart();
  ASSERT_GT(journal.size(), 1u) << "the journal is left for the next open";
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(journal.data()) + 1), 1000) << "it begins with a header image";

  struct Case {
    const char* what;
    std::string journal;
    bool opens;
  };
  std::string image(1, '\0');
  image += std::string("\xE8\x03\x00\x00", 4);  // a header image of the data file...
  std::string header(26, '\0');
  for (int i = 0; i < 4; ++i) header[static_cast<size_t>(i)] = '\xFF';  // free head -1
  header[8] = 10;                                                       // allocated 10
  header[12] = 32;                                                      // record length
  header[16] = 1;                                                       // one index
  image += header + std::string("\xFE\xFF\xFF\xFF", 4);                 // ...with no link to put back
  const Case cases[] = {
      {"a zero-filled end", image + std::string(5000, '\0'), true},
      {"zeros only", std::string(1, '\0') + std::string(300, '\0'), true},
      {"zeros, then something", image + std::string(100, '\0') + "x", false},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.DIA", c.journal);
    FileBlock* reader = nullptr;
    if (c.journal.size() <= 1) {
      engine->OpenBlock(reader, "list", true, false);
      EXPECT_TRUE(engine->EngineOk) << "a reader opens it: " << Error();
      if (reader) engine->CloseBlock(reader);
    }
    engine->OpenBlock(block, "list", false, true);
    EXPECT_EQ(engine->EngineOk, c.opens) << Error();
    if (!c.opens) {
      EXPECT_EQ(Error(), kJournalDamaged);
      continue;
    }
    EXPECT_EQ(State(block), before);
    engine->CloseBlock(block);
    EXPECT_EQ(dir.Read("list.DIA").size(), 1u);
  }
}

TEST_F(Journal, OneAddCostsSixFlushes) {
  engine->CreateBlock("list", 32, 1, {{10, true}});
  engine->OpenBlock(block, "list", false, true);
  AddKeys(Keys(0, 9, 1));
  const int commits = dos.Calls(DosOp::Commit);
  Insert(block, "NEW");
  EXPECT_EQ(dos.Calls(DosOp::Commit) - commits, 6)
      << "record: journal, data file, commit; key: journal, index file, commit";
}

}  // namespace
}  // namespace vx
