// A child process adds and removes entries on a journaled block (record first, key second,
// as the program does) and ends itself with SIGKILL at the n-th call that changes the disk,
// for every n the series reaches. After each kill the next open rolls back, the tree holds,
// and the block is the state after some whole number of operations — or, between the two
// halves of one operation, the state the program's own order allows: an added record whose
// key is not in yet, or a removed record whose key is still there. A flush is a kill point
// like any change, but neither side waits for the disk: a kill loses nothing a flush keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "store/bytes.h"
#include "store_fixture.h"
#include "support/engine_start.h"
#include "support/kill_switch.h"

namespace vx {
namespace {

struct Op {
  bool add;
  std::string key;
  int32_t record;
};

struct State {
  std::set<std::pair<std::string, int32_t>> entries;
  std::map<int32_t, std::string> records;  // in use: number → text
  bool operator==(const State&) const = default;
};

// `addsFirst` adds, then a mix of adds and removes.
std::vector<Op> PlanOperations(int count, int addsFirst, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Op> ops;
  std::vector<int32_t> freed;  // the data file's free list, last freed first
  int32_t allocated = 0;
  std::map<int32_t, std::string> live;
  for (int i = 0; i < count; ++i) {
    if (i < addsFirst || live.size() < 5 || rng() % 10 < 7) {
      int32_t number;
      if (!freed.empty()) {
        number = freed.back();
        freed.pop_back();
      } else {
        number = ++allocated;
      }
      const std::string key = std::string(1, 'C').append(std::to_string(rng() % 500));
      live[number] = key;
      ops.push_back(Op{true, key, number});
    } else {
      auto it = live.begin();
      std::advance(it, static_cast<long>(rng() % live.size()));
      ops.push_back(Op{false, it->second, it->first});
      freed.push_back(it->first);
      live.erase(it);
    }
  }
  return ops;
}

std::string TextOf(const Op& op) { return op.key + "#" + std::to_string(op.record); }

// Record first, key second; false on any engine error.
bool Apply(Engine& engine, FileBlock* block, const Op& op) {
  if (op.add) {
    std::array<uint8_t, 32> record{};
    const std::string text = TextOf(op);
    std::memcpy(record.data() + 4, text.data(), std::min<size_t>(text.size(), 27));
    int32_t number = 0;
    engine.InsertRecord(block, number, record);
    if (!engine.EngineOk || number != op.record) return false;
    engine.InsertKey(block, 1, number, op.key);
  } else {
    engine.RemoveRecord(block, op.record);
    if (!engine.EngineOk) return false;
    engine.RemoveKey(block, 1, op.record, op.key);
  }
  return engine.EngineOk;
}

struct KillTest : test::StoreFixture {
  State Read(FileBlock* block) {
    State s;
    for (const auto& e : Walk(block)) s.entries.insert(e);
    std::set<int32_t> free;
    std::array<uint8_t, 32> bytes{};
    for (int32_t link = block->areas[0].freeHead; link != -1 && free.size() < 100000;) {
      free.insert(link);
      engine->ReadRecord(block, link, bytes);
      link = GetI32(bytes.data());
    }
    for (int32_t n = 1; n <= block->areas[0].allocatedCount; ++n) {
      if (free.count(n)) continue;
      engine->ReadRecord(block, n, bytes);
      s.records[n] = std::string(reinterpret_cast<const char*>(bytes.data() + 4));
    }
    return s;
  }
};

TEST_F(KillTest, KilledAtEveryWriteOrFlushTheBlockIsAWholeNumberOfOperations) {
  // 58 entries first, so that the series splits the root, then 26 adds and removes.
  constexpr int kPrepared = 58;
  const std::vector<Op> ops = PlanOperations(kPrepared + 26, kPrepared, 77);
  // Every state the block may be found in: after k operations, and halfway through op k+1.
  std::vector<State> whole(1), half;
  for (const Op& op : ops) {
    State mid = whole.back();
    if (op.add)
      mid.records[op.record] = TextOf(op);
    else
      mid.records.erase(op.record);
    half.push_back(mid);
    State next = mid;
    if (op.add)
      next.entries.insert({op.key, op.record});
    else
      next.entries.erase({op.key, op.record});
    whole.push_back(next);
  }

  engine->CreateBlock("list", 32, 1, {{12, true}});
  FileBlock* block = nullptr;
  engine->OpenBlock(block, "list", false, true);
  for (int i = 0; i < kPrepared; ++i) ASSERT_TRUE(Apply(*engine, block, ops[static_cast<size_t>(i)]));
  engine->CloseBlock(block);

  // The series runs over a copy of the prepared files; each kill's files come back here.
  test::TempDir live;
  for (const char* name : {"list.DAT", "list.IX", "list.DIA"}) live.Write(name, dir.Read(name));
  int lastMatch = 2 * kPrepared;
  int kills = 0;
  const auto series = [&] {
    PosixDos posix(live.path());
    FaultDos childDos(posix);
    childDos.SkipFlushes();
    test::KillAtEveryChange(childDos);
    Engine childEngine(childDos, 30000 + 64 * Engine::kBufferCost);
    test::StartEngine(childEngine);
    FileBlock* childBlock = nullptr;
    childEngine.OpenBlock(childBlock, "list", false, true);
    if (!childEngine.EngineOk) return 3;
    for (size_t i = kPrepared; i < ops.size(); ++i)
      if (!Apply(childEngine, childBlock, ops[i])) return 3;
    return 0;
  };
  test::SweepKills(live.path(), dir.path(), series, [&](int n, test::ChildEnd end) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 2000) << "the series must end";
    ASSERT_NE(end, test::ChildEnd::Failed) << "the series runs cleanly until it is killed";

    FileBlock* foundBlock = nullptr;
    engine->OpenBlock(foundBlock, "list", false, true);
    ASSERT_TRUE(engine->EngineOk) << "the open rolls back: " << engine->EngineError;
    ASSERT_EQ(test::CheckIndex(*engine, foundBlock, 1, dir.path()), "");
    const State found = Read(foundBlock);
    engine->CloseBlock(foundBlock);
    // The earliest state from the last one found on: a later kill never finds an earlier
    // state (a state can repeat: an add and the removal of the same entry).
    std::optional<int> match;
    for (size_t k = static_cast<size_t>(lastMatch / 2); k < whole.size() && !match; ++k) {
      if (found == whole[k] && static_cast<int>(2 * k) >= lastMatch)
        match = static_cast<int>(2 * k);
      else if (k < half.size() && found == half[k])
        match = static_cast<int>(2 * k + 1);
    }
    ASSERT_TRUE(match) << "a state no sequence of whole operations from the last kill's gives: " << found.entries.size()
                       << " entries, " << found.records.size() << " records";
    lastMatch = *match;
    if (end == test::ChildEnd::Exited0)
      EXPECT_EQ(found, whole.back()) << "the whole series";
    else
      ++kills;
  });
  EXPECT_GT(kills, 26 * 6) << "every operation writes and flushes several times";
}

}  // namespace
}  // namespace vx
