// Random InsertKey / RemoveKey / step / locate sequences against an ordered model, with the
// tree checked after every operation.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "store_fixture.h"

namespace vx {
namespace {

using namespace engine_error;
using Entry = std::pair<std::string, int32_t>;

struct ModelCase {
  const char* name;
  bool duplicates;
  int buffers;
  int operations;
  int keySpace;          // distinct keys drawn from
  int growShare = 45;    // percent of inserts for the first 60% of the run
  int shrinkShare = 45;  // and for the rest, where removes take the remaining share
};

// How CTest shows a case: by its name, not its bytes.
void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

class BTreeModel : public test::StoreFixture, public ::testing::WithParamInterface<ModelCase> {
 protected:
  void SetUp() override { Start(GetParam().buffers); }
};

// The walk by StepForwardMany in pieces of every size from 1 to 40, each followed by one
// StepForward: every entry once, in order, the caller's record and key left at the last one
// taken, and the end of the index reported once the entries run out.
void ExpectManyStepsWalk(Engine& engine, FileBlock* block, const std::vector<Entry>& all) {
  engine.ResetPosition(block, 1);
  std::vector<int32_t> records;
  std::vector<Entry> walked;
  std::string key;
  int32_t record = 0;
  for (size_t piece = 1; engine.EngineOk; piece = piece % 40 + 1) {
    const size_t before = records.size();
    engine.StepForwardMany(block, 1, piece, records, record, key);
    const bool ok = engine.EngineOk;
    ASSERT_TRUE(ok || engine.EngineError == kEndOfIndex) << engine.EngineError;
    ASSERT_TRUE(ok ? records.size() - before == piece : records.size() - before < piece);
    for (size_t i = before; i < records.size(); ++i)
      walked.emplace_back(walked.size() < all.size() ? all[walked.size()].first : "?", records[i]);
    if (records.size() > before) {
      ASSERT_EQ(Entry(key, record), walked.back()) << "the last entry taken";
    }
    if (!ok) break;
    engine.StepForward(block, 1, record, key);
    if (engine.EngineOk) {
      records.push_back(record);
      walked.emplace_back(key, record);
    }
  }
  EXPECT_EQ(walked, all);
}

TEST_P(BTreeModel, AgreesWithAnOrderedModel) {
  const ModelCase& c = GetParam();
  FileBlock* block = Create("model", 12, c.duplicates);
  const bool dup = c.duplicates;
  auto less = [dup](const Entry& a, const Entry& b) {
    return CompareEntries(a.first, a.second, b.first, b.second, dup) < 0;
  };
  std::set<Entry, decltype(less)> model(less);

  std::mt19937 rng(20261213u + static_cast<unsigned>(c.duplicates) + static_cast<unsigned>(c.buffers));
  auto randomKey = [&] {
    const int n = static_cast<int>(rng() % static_cast<unsigned>(c.keySpace));
    std::string key = std::string(1, 'K').append(std::to_string(n * 7919 % c.keySpace));
    if (n % 5 == 0) key += "x";  // keys of other lengths, some prefixes of others
    return key;
  };

  // The engine's position as the model sees it.
  bool valid = false, atEnd = true;
  Entry current;
  std::string callerKey;
  int32_t callerRecord = 0;

  for (int op = 0; op < c.operations; ++op) {
    SCOPED_TRACE("operation " + std::to_string(op));
    const int insertShare = op < c.operations * 6 / 10 ? c.growShare : c.shrinkShare;
    const int roll = static_cast<int>(rng() % 100);
    // insert | remove | step | locate | reset
    const unsigned what = roll < insertShare ? 0
                          : roll < 75        ? 45 + (roll - insertShare) * 30 / std::max(1, 75 - insertShare)
                                             : static_cast<unsigned>(roll);
    if (what < 45 || model.size() < 20) {
      const Entry e{randomKey(), static_cast<int32_t>(rng() % 50)};
      engine->InsertKey(block, 1, e.second, e.first);
      const bool added = model.insert(e).second;
      ASSERT_EQ(engine->EngineError, added ? 0 : kEntryPresent) << e.first << "/" << e.second;
      valid = false;
    } else if (what < 75) {
      Entry e{randomKey(), static_cast<int32_t>(rng() % 50)};
      if (rng() % 3 && !model.empty()) {  // mostly entries that are present
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        e = *it;
      }
      engine->RemoveKey(block, 1, e.second, e.first);
      const auto it = model.find(e);
      ASSERT_EQ(engine->EngineError, it != model.end() ? 0 : kEntryNotPresent);
      if (it != model.end()) model.erase(it);
      valid = false;
    } else if (what < 88) {
      const bool forward = rng() % 2 == 0;
      // Where the step starts from: the current entry, nothing, or the caller's entry.
      const bool fromNothing = valid && atEnd;
      const Entry from = valid ? current : Entry{callerKey, callerRecord};
      std::optional<Entry> expected;
      if (forward) {
        auto it = fromNothing ? model.begin() : model.upper_bound(from);
        if (it != model.end()) expected = *it;
      } else {
        auto it = fromNothing ? model.end() : model.lower_bound(from);
        if (it != model.begin()) expected = *std::prev(it);
      }
      if (forward)
        engine->StepForward(block, 1, callerRecord, callerKey);
      else
        engine->StepBack(block, 1, callerRecord, callerKey);
      if (expected) {
        ASSERT_TRUE(engine->EngineOk) << engine->EngineError;
        ASSERT_EQ(Entry(callerKey, callerRecord), *expected);
        current = *expected;
        atEnd = false;
      } else {
        ASSERT_EQ(engine->EngineError, forward ? kEndOfIndex : kBeginningOfIndex);
        atEnd = true;
      }
      valid = true;
    } else if (what < 96) {
      std::string key = randomKey();
      const auto it = model.lower_bound(Entry{key, INT32_MIN});
      engine->LocateAtLeast(block, 1, callerRecord, key);
      if (it != model.end()) {
        ASSERT_TRUE(engine->EngineOk) << engine->EngineError;
        ASSERT_EQ(Entry(key, callerRecord), *it);
        callerKey = key;
        current = *it;
        atEnd = false;
      } else {
        ASSERT_EQ(engine->EngineError, kNoEntryAtLeast);
        atEnd = true;
      }
      valid = true;
    } else {
      engine->ResetPosition(block, 1);
      valid = true;
      atEnd = true;
    }
    std::vector<Entry> entries;
    ASSERT_EQ(test::CheckIndex(*engine, block, 1, dir.path(), &entries), "");
    ASSERT_EQ(entries.size(), model.size());
  }
  RecordProperty("entries", static_cast<int>(model.size()));
  RecordProperty("pages", block->areas[1].allocatedCount);
  const std::vector<Entry> all(model.begin(), model.end());
  EXPECT_EQ(Walk(block), all);
  ExpectManyStepsWalk(*engine, block, all);

  // What was written is what is read back by the next open.
  engine->CloseBlock(block);
  engine->OpenBlock(block, "model", true, false);
  ASSERT_TRUE(engine->EngineOk);
  EXPECT_EQ(Walk(block), all);
  EXPECT_EQ(test::CheckIndex(*engine, block, 1, dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BTreeModel,
                         ::testing::Values(ModelCase{"duplicates", true, 64, 6000, 400},
                                           ModelCase{"unique", false, 64, 6000, 3000},
                                           ModelCase{"tiny pool, duplicates", true, 8, 4000, 400},
                                           ModelCase{"tiny pool, unique", false, 8, 4000, 3000},
                                           ModelCase{"three levels, grown and shrunk", false, 16, 9000, 100000, 72, 5}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace vx
