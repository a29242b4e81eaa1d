// One transaction over two blocks (a list and a block beside it): kept or undone together, in
// the program and after a kill at any write or flush, whichever of the two is opened first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "store_fixture.h"
#include "support/engine_start.h"
#include "support/kill_switch.h"

namespace vx {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Each test starts with both blocks open and five keys in each (L0 to L4 and C0 to C4), so a later
// check can tell a kept transaction from an undone one by its keys alone.
struct LinkedTransaction : test::StoreFixture {
  FileBlock* list = nullptr;
  FileBlock* cards = nullptr;

  void SetUp() override {
    Start();
    list = Create("list", 10, true, true);
    cards = Create("cards", 10, true, true);
    for (int i = 0; i < 5; ++i) {
      Insert(list, "L" + std::to_string(i));
      Insert(cards, "C" + std::to_string(i));
    }
    // Checked once, after all ten inserts.
    ASSERT_TRUE(engine->EngineOk) << Error();
  }

  // Only the keys of the first index, with record numbers dropped; the tests compare these sets
  // before and after a transaction.
  std::set<std::string> Keys(FileBlock* block) {
    std::set<std::string> keys;
    for (const auto& [key, record] : Walk(block)) keys.insert(key);
    return keys;
  }
};

TEST_F(LinkedTransaction, KeptTogetherAndUndoneTogether) {
  engine->BeginTransaction(list, cards);
  ASSERT_TRUE(engine->EngineOk) << Error();
  Insert(list, "L9");
  Insert(cards, "C9");
  engine->CommitTransaction(cards);  // either block ends it for both
  ASSERT_TRUE(engine->EngineOk) << Error();
  EXPECT_FALSE(engine->InTransaction(list));
  EXPECT_EQ(Keys(list).count("L9"), 1u);
  EXPECT_EQ(Keys(cards).count("C9"), 1u);
  // After the commit named on cards, both journals are back to a single byte, not just the one the
  // commit named.
  EXPECT_EQ(dir.Read("list.DIA").size(), 1u);
  EXPECT_EQ(dir.Read("cards.DIA").size(), 1u);

  // Undone by an abort on either, by a failing operation on either, by closing either.
  const std::vector<std::pair<const char*, std::function<void()>>> endings = {
      {"abort on the partner", [&] { engine->AbortTransaction(cards); }},
      {"a failing operation on the partner",
       [&] {
         // The first write fails, so RemoveRecord on cards fails inside the transaction; Heal
         // comes before the check so later calls run on a working disk.
         dos.FailNth(DosOp::Write, 1, dos_error::kWriteFault);
         engine->RemoveRecord(cards, 2);
         dos.Heal();
         EXPECT_FALSE(engine->EngineOk);
       }},
      {"closing the coordinator",
       [&] {
         // The list is reopened at once so that Keys and the next ending find it open again.
         engine->CloseBlock(list);
         engine->OpenBlock(list, "list", false, true);
       }},
  };
  // Each ending starts from the keys the previous one left, so the before sets are taken inside
  // the loop; LX and CX must both be gone afterwards.
  for (const auto& [what, end] : endings) {
    SCOPED_TRACE(what);
    const std::set<std::string> listBefore = Keys(list), cardsBefore = Keys(cards);
    engine->BeginTransaction(list, cards);
    ASSERT_TRUE(engine->EngineOk) << Error();
    Insert(list, "LX");
    Insert(cards, "CX");
    end();
    EXPECT_FALSE(engine->InTransaction(list));
    EXPECT_FALSE(engine->InTransaction(cards));
    EXPECT_EQ(Keys(list), listBefore);
    EXPECT_EQ(Keys(cards), cardsBefore);
    ASSERT_EQ(test::CheckIndex(*engine, list, 1, dir.path()), "");
    ASSERT_EQ(test::CheckIndex(*engine, cards, 1, dir.path()), "");
  }
}

TEST_F(LinkedTransaction, BlocksThatCannotBeJoinedAreRefused) {
  // Three refusals: a block paired with itself, a block already in a transaction, and a block in
  // another directory.
  engine->BeginTransaction(list, list);
  EXPECT_EQ(Error(), engine_error::kInvalidBlock);
  // Cards alone is put in a transaction so the pair is refused with kInProgress; it is aborted
  // before the next case.
  engine->BeginTransaction(cards);
  engine->BeginTransaction(list, cards);
  EXPECT_EQ(Error(), engine_error::kInProgress);
  engine->AbortTransaction(cards);
  std::filesystem::create_directory(dir.File("elsewhere"));
  engine->CreateBlock("elsewhere/cards", 32, 1, {{10, true}});
  FileBlock* away = nullptr;
  engine->OpenBlock(away, "elsewhere/cards", false, true);
  ASSERT_TRUE(engine->EngineOk) << Error();
  engine->BeginTransaction(list, away);
  EXPECT_EQ(Error(), engine_error::kInvalidBlock);
  EXPECT_FALSE(engine->InTransaction(list));
}

// The series: two transactions over both blocks, each adding to both and removing from both.
// After a kill at any change, both blocks are found after the same number of transactions,
// whether the list or the cards are opened first.
TEST_F(LinkedTransaction, KilledAtEveryWriteOrFlushBothAreBeforeOrBothAfter) {
  // Both are closed so their files in dir can be copied whole for the child, which opens its own.
  engine->CloseBlock(list);
  engine->CloseBlock(cards);
  // Round 1 adds 12 to each and removes each block's first; round 2 adds 12 to each.
  const auto transaction = [](Engine& e, FileBlock* a, FileBlock* b, int round) {
    e.BeginTransaction(a, b);
    for (int i = 0; i < 12 && e.EngineOk; ++i) {
      for (auto [block, letter] : {std::pair{a, 'L'}, std::pair{b, 'C'}}) {
        std::array<uint8_t, 32> record{};
        int32_t number = 0;
        if (e.EngineOk) e.InsertRecord(block, number, record);
        if (e.EngineOk)
          e.InsertKey(block, 1, number, std::string(1, letter) + std::to_string(round) + "-" + std::to_string(i));
      }
    }
    if (round == 1) {
      // Record 1 with key L0 or C0 must be present from SetUp; otherwise RemoveKey fails and the
      // child returns 3.
      if (e.EngineOk) e.RemoveRecord(a, 1);
      if (e.EngineOk) e.RemoveKey(a, 1, 1, "L0");
      if (e.EngineOk) e.RemoveRecord(b, 1);
      if (e.EngineOk) e.RemoveKey(b, 1, 1, "C0");
    }
    if (e.EngineOk) e.CommitTransaction(round == 1 ? a : b);
    return e.EngineOk;
  };
  // What each block holds after 0, 1 and 2 transactions: its number of entries.
  const std::vector<size_t> counts = {5, 5 + 12 - 1, 5 + 12 - 1 + 12};

  // The child runs in live; other receives a second copy of each kill's files, so each opening
  // order starts from files no open has rolled back yet.
  test::TempDir live, other;
  for (const char* name : {"list.DAT", "list.IX", "list.DIA", "cards.DAT", "cards.IX", "cards.DIA"})
    live.Write(name, dir.Read(name));
  const auto series = [&] {
    PosixDos posix(live.path());
    FaultDos childDos(posix);
    childDos.SkipFlushes();
    test::KillAtEveryChange(childDos);
    Engine child(childDos, 30000 + 64 * Engine::kBufferCost);
    test::StartEngine(child);
    FileBlock *a = nullptr, *b = nullptr;
    child.OpenBlock(a, "list", false, true);
    if (child.EngineOk) child.OpenBlock(b, "cards", false, true);
    if (!child.EngineOk) return 3;
    // 0 only when both transactions commit; 3 on any engine error, which the sweep is expected
    // never to report as Failed.
    return transaction(child, a, b, 1) && transaction(child, a, b, 2) ? 0 : 3;
  };
  int kills = 0;
  test::SweepKills(live.path(), dir.path(), series, [&](int n, test::ChildEnd end) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 3000) << "the series must end";
    ASSERT_NE(end, test::ChildEnd::Failed) << "the series runs cleanly until it is killed";
    // Only kills are counted; the run that finishes exits 0.
    if (end == test::ChildEnd::Killed) ++kills;
    for (const char* name : {"list.DAT", "list.IX", "list.DIA", "cards.DAT", "cards.IX", "cards.DIA"})
      other.Write(name, dir.Read(name));
    for (const bool listFirst : {true, false}) {
      SCOPED_TRACE(listFirst ? "the list opened first" : "the cards opened first");
      // The list-first order opens dir's files and the cards-first order opens the copy in other,
      // so each order sees the files as the kill left them.
      const std::string home = listFirst ? dir.path() : other.path();
      PosixDos posixHere(home);
      Engine here(posixHere, 30000 + 64 * Engine::kBufferCost);
      test::StartEngine(here);
      FileBlock *a = nullptr, *b = nullptr;
      // Opens in the chosen order; each open must succeed whether it rolls the shared transaction
      // back or keeps it.
      for (const bool opensList : {listFirst, !listFirst}) {
        if (opensList)
          here.OpenBlock(a, "list", false, true);
        else
          here.OpenBlock(b, "cards", false, true);
        ASSERT_TRUE(here.EngineOk) << "the open rolls back or keeps: " << here.EngineError;
      }
      Entries listEntries, cardEntries;
      ASSERT_EQ(test::CheckIndex(here, a, 1, home, &listEntries), "");
      ASSERT_EQ(test::CheckIndex(here, b, 1, home, &cardEntries), "");
      // After round 1 a block holds 5 + 12 − 1 = 16 entries; any size other than 5, 16 or 28 means
      // part of a transaction survived.
      const auto found = std::find(counts.begin(), counts.end(), listEntries.size());
      ASSERT_NE(found, counts.end()) << listEntries.size() << " entries in the list";
      EXPECT_EQ(cardEntries.size(), listEntries.size()) << "the cards after as many transactions as the list";
      // A child that exited 0 committed both rounds, so 28 entries.
      if (end == test::ChildEnd::Exited0) {
        EXPECT_EQ(listEntries.size(), counts.back());
      }
      // Both blocks are closed before the other order opens its own copy.
      here.CloseAllBlocks();
      ASSERT_TRUE(here.EngineOk) << here.EngineError;
    }
  });
  // Each of the two transactions writes and flushes four files per block pair, many times over.
  EXPECT_GT(kills, 40) << "each transaction writes and flushes both blocks' files and journals";
}

}  // namespace
}  // namespace vx
