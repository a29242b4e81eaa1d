// Blocks whose files hold damaged, truncated or random bytes: every operation ends with an
// engine error or a result, never a crash (the suite runs under the sanitizers) or an
// endless walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "store/bytes.h"
#include "store/file_layout.h"
#include "store_fixture.h"

namespace vx {
namespace {

using namespace engine_error;

const std::set<uint16_t> kKnownErrors = {0,
                                         kCreatePathNotFound,
                                         kTooManyOpenFiles,
                                         kFileNotFound,
                                         kInvalidHandle,
                                         kInvalidAccess,
                                         kBlockDamaged,
                                         kHeaderTooManyIndexes,
                                         kReadPastEnd,
                                         kDiskFull,
                                         kPageSizeKeyLength,
                                         kPageSizeShape,
                                         kKeyTooLong,
                                         kDosError,
                                         kFreeListDamaged,
                                         kJournalDamaged,
                                         kNoEntryAtLeast,
                                         kEntryNotPresent,
                                         kEntryPresent,
                                         kNoEntryAfter,
                                         kEndOfIndex,
                                         kBeginningOfIndex,
                                         kEntryNotFound,
                                         kInsertKeyRolledBack,
                                         kRemoveKeyRolledBack,
                                         kInsertRecordRolledBack,
                                         kRemoveRecordRolledBack,
                                         kCloseFailed,
                                         kInvalidBlock};

struct DamagedFiles : test::StoreFixture {
  std::map<uint16_t, int> outcomes;  // how the opens ended, so the report shows what was reached
  void Exercise(std::mt19937& rng, bool journaled) {
    FileBlock* block = nullptr;
    engine->OpenBlock(block, "list", false, journaled);
    // An ASSERT failing in here returns only from Exercise, so the test checks HasFatalFailure
    // after each call. The early return below skips the walks whenever the open was refused.
    ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
    ++outcomes[Error()];
    if (!engine->EngineOk) return;
    std::string key;
    int32_t record = 0;
    engine->ResetPosition(block, 1);
    int steps = 0;
    // Each step either advances or ends the walk with an engine error. The 300 distinct keys give
    // an undamaged index a walk of a few hundred steps, so reaching the cap means a damaged index
    // led the walk in a cycle.
    while (steps < 100000) {
      engine->StepForward(block, 1, record, key);
      ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
      if (!engine->EngineOk) break;
      ++steps;
    }
    ASSERT_LT(steps, 100000) << "a walk that does not end";
    // The same walk, many entries a step.
    engine->ResetPosition(block, 1);
    std::vector<int32_t> records;
    for (steps = 0; steps < 1000 && engine->EngineOk; ++steps) {
      // Each call asks for 1 to 300 entries. The loop stops at the first error, so 1000 calls
      // without one also counts as a walk that never ends.
      engine->StepForwardMany(block, 1, 1 + rng() % 300, records, record, key);
      ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
    }
    ASSERT_LT(steps, 1000) << "a walk that does not end";
    engine->ResetPosition(block, 1);
    for (int i = 0; i < 30 && engine->EngineOk; ++i) {
      engine->StepBack(block, 1, record, key);
      ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
    }
    std::vector<uint8_t> buffer(64, 0);
    for (int i = 0; i < 20; ++i) {
      char k[16];
      // Keys run from K0000 to K0399 in the same format as the inserted ones, so about three
      // quarters of them match a stored key and the rest miss.
      std::snprintf(k, sizeof k, "K%04u", static_cast<unsigned>(rng() % 400));
      key = k;
      // Each of the 20 rounds picks one of five calls at random. The record numbers are drawn
      // without regard to what the block holds, so they can point at freed or absent slots.
      switch (rng() % 5) {
        case 0:
          engine->LocateAtLeast(block, 1, record, key);
          break;
        case 1:
          engine->InsertKey(block, 1, static_cast<int32_t>(rng() % 500), key);
          break;
        case 2:
          engine->RemoveKey(block, 1, static_cast<int32_t>(rng() % 300), key);
          break;
        case 3:
          engine->ReadRecord(block, static_cast<int32_t>(rng() % 400), buffer);
          break;
        default:
          engine->InsertRecord(block, record, buffer);
          break;
      }
      ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
    }
    engine->CloseBlock(block);
    ASSERT_TRUE(kKnownErrors.count(Error())) << Error();
  }
};

TEST_F(DamagedFiles, RandomDamageGivesErrorsNotCrashes) {
  // Because 37 and 300 share no factor, (i * 37) % 300 hits every value from 0 to 299 exactly
  // once, in a scattered order. For example, i = 1 gives K0037 and i = 2 gives K0074, which builds
  // a multi-page index.
  FileBlock* block = Create("list");
  for (int i = 0; i < 300; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%04d", (i * 37) % 300);
    Insert(block, key);
  }
  engine->CloseBlock(block);
  const std::string data = dir.Read("list.DAT");
  const std::string index = dir.Read("list.IX");

  // A fixed seed makes every round's damage and every call reproducible, so a failing round can be
  // rerun.
  std::mt19937 rng(4242);
  for (int round = 0; round < 250; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string d = data, ix = index, journal;
    // There are six kinds of damage: flipped index bytes, flipped data bytes, a truncated index, a
    // truncated data file, an index made entirely of random bytes, or a random journal. Each round
    // starts again from the intact copies.
    const unsigned kind = rng() % 6;
    auto flip = [&](std::string& s, int count) {
      for (int i = 0; i < count && !s.empty(); ++i) s[rng() % s.size()] = static_cast<char>(rng());
    };
    auto noise = [&](size_t n) {
      std::string s(n, '\0');
      for (char& c : s) c = static_cast<char>(rng());
      return s;
    };
    switch (kind) {
      case 0:
        flip(ix, 1 + static_cast<int>(rng() % 40));
        break;
      case 1:
        flip(d, 1 + static_cast<int>(rng() % 8));
        d[20] = 0;
        break;
      case 2:
        // The new size is drawn below the current size, so the file always loses at least its last
        // byte, and it may become empty.
        ix.resize(rng() % ix.size());
        break;
      case 3:
        d.resize(rng() % d.size());
        break;
      case 4:
        ix = noise(rng() % 20000);
        break;
      default:
        journal = "\0" + noise(1 + rng() % 3000);
        break;
    }
    dir.Write("list.DAT", d);
    dir.Write("list.IX", ix);
    if (!journal.empty()) dir.Write("list.DIA", journal);
    // Each round also draws whether the block is opened journaled.
    Exercise(rng, rng() % 2 == 0);
    // Stopping here keeps a fatal failure from being buried under further rounds.
    if (HasFatalFailure()) return;
    // The journal is removed so that it does not carry into the next round, including one the
    // engine left or created.
    std::remove(dir.File("list.DIA").c_str());
  }
  // The open results, counted per error code, are reported as test properties, showing which
  // refusals were reached.
  for (auto [error, count] : outcomes) RecordProperty("open_" + std::to_string(error), count);
  // outcomes[0] counts the opens that succeeded. It must exceed 50 of the 250 rounds, or the walks
  // and changes above would rarely meet the damage.
  EXPECT_GT(outcomes[0], 50) << "most damage must still open, so that walks and changes meet it";
}

// A data header whose count of slots was damaged to its limit (2^31 - 1): a record added to
// the journaled block is refused as damage, and its undoing reckons where the slots end
// without overflowing (the suite runs under the sanitizers). The list stays as it was.
TEST_F(DamagedFiles, ASlotCountAtItsLimitRefusesAnAdditionAndUndoesIt) {
  FileBlock* block = Create("list", 10, true, true);
  Insert(block, "alpha");
  engine->CloseBlock(block);
  ASSERT_TRUE(engine->EngineOk) << Error();
  std::string data = dir.Read("list.DAT");
  // The count is written straight into the closed data file's header, at the field's fixed offset.
  PutI32(reinterpret_cast<uint8_t*>(data.data()) + field_at::kAllocated, INT32_MAX);
  dir.Write("list.DAT", data);
  engine->OpenBlock(block, "list", false, true);
  ASSERT_TRUE(engine->EngineOk) << Error();
  engine->BeginTransaction(block);
  std::array<uint8_t, 32> record{};
  int32_t number = 0;
  // A slot past INT32_MAX cannot be numbered, so the addition must fail. Its rollback then
  // computes the end of the slots from that same count.
  engine->InsertRecord(block, number, record);
  EXPECT_FALSE(engine->EngineOk);
  EXPECT_TRUE(kKnownErrors.count(Error())) << Error();
  engine->CloseBlock(block);
  // The comparison is against the damaged bytes, so the undo must also restore the header exactly,
  // limit count included.
  EXPECT_EQ(dir.Read("list.DAT"), data);
}

}  // namespace
}  // namespace vx
