// A child process adds and removes employers on a journaled block (record first, key
// second, as the program does) and is killed with SIGKILL at random moments. After each kill
// the next open rolls back, the tree holds, and the block is the state after some whole
// number of operations — or, between the two halves of one operation, the state the
// program's own order allows: an added record whose key is not in yet, or a removed record
// whose key is still there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "store/bytes.h"
#include "store_fixture.h"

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

std::vector<Op> PlanOperations(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Op> ops;
  std::vector<int32_t> freed;  // the data file's free list, last freed first
  int32_t allocated = 0;
  std::map<int32_t, std::string> live;
  for (int i = 0; i < count; ++i) {
    if (live.size() < 5 || rng() % 10 < 7) {
      int32_t number;
      if (!freed.empty()) {
        number = freed.back();
        freed.pop_back();
      } else {
        number = ++allocated;
      }
      const std::string key = "C" + std::to_string(rng() % 500);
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

// Runs in the child: every operation, then exit 0; any engine error exits 3.
[[noreturn]] void RunOperations(const std::string& home, const std::vector<Op>& ops) {
  PosixDos dos(home);
  Engine engine(dos, 30000 + 64 * Engine::kBufferCost);
  engine.StartEngine(30000, 0);
  FileBlock* block = nullptr;
  engine.OpenBlock(block, "list", false, true);
  if (!engine.EngineOk) _exit(3);
  for (const Op& op : ops) {
    std::array<uint8_t, 32> record{};
    const std::string text = TextOf(op);
    std::memcpy(record.data() + 4, text.data(), std::min<size_t>(text.size(), 27));
    if (op.add) {
      int32_t number = 0;
      engine.InsertRecord(block, number, record);
      if (!engine.EngineOk || number != op.record) _exit(3);
      engine.InsertKey(block, 1, number, op.key);
    } else {
      engine.RemoveRecord(block, op.record);
      if (!engine.EngineOk) _exit(3);
      engine.RemoveKey(block, 1, op.record, op.key);
    }
    if (!engine.EngineOk) _exit(3);
  }
  _exit(0);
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

TEST_F(KillTest, KilledAtRandomTheBlockIsAWholeNumberOfOperations) {
  const std::vector<Op> ops = PlanOperations(160, 77);
  // Every state the block may be found in: after k operations, and halfway through op k+1.
  std::vector<State> whole(1), half;
  for (const Op& op : ops) {
    State mid = whole.back();
    if (op.add) mid.records[op.record] = TextOf(op);
    else mid.records.erase(op.record);
    half.push_back(mid);
    State next = mid;
    if (op.add) next.entries.insert({op.key, op.record});
    else next.entries.erase({op.key, op.record});
    whole.push_back(next);
  }

  auto fresh = [&] {
    std::remove(dir.File("list.DIA").c_str());
    engine->CreateBlock("list", 32, 1, {{12, true}});
    ASSERT_TRUE(engine->EngineOk);
  };
  // One uninterrupted run tells how long the whole series takes.
  fresh();
  const auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunOperations(dir.path(), ops);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the series runs cleanly";
  const auto fullRun = std::chrono::steady_clock::now() - started;
  const auto fullMicros = std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count();

  std::mt19937 rng(99);
  std::set<int> reached;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fresh();
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunOperations(dir.path(), ops);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<uint64_t>(std::max<int64_t>(fullMicros, 1000))));
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);

    FileBlock* block = nullptr;
    engine->OpenBlock(block, "list", false, true);
    ASSERT_TRUE(engine->EngineOk) << "the open rolls back: " << engine->EngineError;
    ASSERT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
    const State found = Read(block);
    engine->CloseBlock(block);
    std::optional<int> match;
    for (size_t k = 0; k < whole.size() && !match; ++k) {
      if (found == whole[k]) match = static_cast<int>(2 * k);
      else if (k < half.size() && found == half[k]) match = static_cast<int>(2 * k + 1);
    }
    ASSERT_TRUE(match) << "a state no sequence of whole operations gives: " << found.entries.size() << " entries, "
                       << found.records.size() << " records";
    reached.insert(*match);
  }
  RecordProperty("distinct_states_reached", static_cast<int>(reached.size()));
  EXPECT_GT(reached.size(), 10u) << "the kills must land at many different points";
}

}  // namespace
}  // namespace vx
