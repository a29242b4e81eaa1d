// Walks over an index larger than the page pool read its leaves where the index file stands in
// memory: the packed bytes must read as the unpacked page does, be refused where unpacking
// refuses them, and cost no pool buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/bytes.h"
#include "store/index_page.h"
#include "store_fixture.h"
#include "support/engine_probe.h"

namespace vx {
namespace {

using namespace engine_error;

constexpr int kKeyLength = 10;

// A page of `count` items packed into a slot of the index's page size.
std::vector<uint8_t> Packed(int count, int32_t leftChild) {
  IndexPage page;
  page.count = static_cast<uint16_t>(count);
  page.leftChild = leftChild;
  for (int i = 1; i <= count; ++i) {
    IndexItem& item = page.Item(i);
    item.record = 1000 + i;
    item.child = leftChild == 0 ? 0 : 50 + i;
    item.SetKey(std::string(static_cast<size_t>(i % kKeyLength + 1), static_cast<char>('A' + i % 26)));
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(PageSize(kKeyLength)), 0xEE);
  PackPage(page, kKeyLength, bytes.data());
  return bytes;
}

TEST(PackedPage, ReadsAsTheUnpackedPageAndIsRefusedAsItIs) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t size;
  };
  std::vector<Case> cases = {
      {"a leaf", Packed(5, 0), 0},
      {"a full inner page", Packed(kMaxItems, 7), 0},
      {"an empty page", Packed(0, 0), 0},
      {"shorter than a header", Packed(1, 0), 5},
      {"items beyond the slot", Packed(kMaxItems, 0), static_cast<size_t>(PageSize(kKeyLength)) - 1},
  };
  cases.push_back({"a count above the most a page holds", Packed(3, 0), 0});
  PutU16(cases.back().bytes.data(), kMaxItems + 1);
  cases.push_back({"a key length beyond the index's", Packed(3, 0), 0});
  cases.back().bytes[6 + 2 * (kKeyLength + 9) + 8] = kKeyLength + 1;

  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t size = c.size ? c.size : c.bytes.size();
    IndexPage unpacked;
    const bool unpacks = UnpackPage(c.bytes.data(), size, kKeyLength, unpacked);
    ASSERT_EQ(PackedPageSound(c.bytes.data(), size, kKeyLength), unpacks);
    if (!unpacks) continue;
    const PageView packed(c.bytes.data(), kKeyLength), held(unpacked);
    for (const PageView& view : {packed, held}) {
      ASSERT_EQ(view.Count(), unpacked.count);
      EXPECT_EQ(view.LeftChild(), unpacked.leftChild);
      EXPECT_EQ(view.IsLeaf(), unpacked.IsLeaf());
      for (int i = 0; i <= unpacked.count; ++i) EXPECT_EQ(view.ChildAt(i), unpacked.ChildAt(i)) << i;
      for (int i = 1; i <= unpacked.count; ++i) {
        EXPECT_EQ(view.Record(i), unpacked.Item(i).record) << i;
        EXPECT_EQ(view.Key(i), unpacked.Item(i).Key()) << i;
      }
    }
  }
}

TEST(PackedPage, KeysCompareAsBytes) {
  struct Case {
    std::string a, b;
    int order;
  };
  const Case cases[] = {
      {"ABCDEFGH", "ABCDEFGH", 0},
      {"ABCDEFGHI", "ABCDEFGHJ", -1},
      {"ABCDEFGX", "ABCDEFGHZZ", 1},
      {"AB", "ABC", -1},
      {"\x80", "\x7F", 1},
      {"ABCDEFG\xFF", "ABCDEFGH\x01", 1},
      {"0123456789ABCDEF", "0123456789ABCDEG", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareEntries(c.a, 1, c.b, 1, false), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(CompareEntries(c.b, 1, c.a, 1, false), -c.order) << c.b << " / " << c.a;
  }
  EXPECT_EQ(CompareEntries("K", 3, "K", 4, true), -1) << "equal keys by record number";
}

// An index of several hundred leaves behind a pool of eight buffers.
struct LeafWalk : test::StoreFixture {
  FileBlock* block = nullptr;
  std::vector<int32_t> inKeyOrder;
  void SetUp() override {
    Start(8);
    block = Create("walk", kKeyLength);
    for (int i = 0; i < 20000; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "K%05d", (i * 7919) % 20000);
      engine->InsertKey(block, 1, i + 1, key);
      ASSERT_TRUE(engine->EngineOk) << Error();
    }
    inKeyOrder.resize(20000);
    for (int i = 0; i < 20000; ++i) inKeyOrder[static_cast<size_t>((i * 7919) % 20000)] = i + 1;
    ASSERT_EQ(EngineProbe::WriteBackBlock(*engine, *block, false), 0);
  }
  std::vector<int32_t> WalkMany(size_t piece) {
    engine->ResetPosition(block, 1);
    std::vector<int32_t> records;
    std::string key;
    int32_t record = 0;
    do engine->StepForwardMany(block, 1, piece, records, record, key);
    while (engine->EngineOk);
    return records;
  }
};

TEST_F(LeafWalk, TakesNoPoolBufferForALeaf) {
  const uint64_t before = EngineProbe::PageReads(*engine);
  EXPECT_EQ(WalkMany(4096), inKeyOrder);
  EXPECT_EQ(Error(), kEndOfIndex);
  // Only inner pages are read into buffers: a few dozen, where the index has hundreds of leaves.
  EXPECT_LT(EngineProbe::PageReads(*engine) - before, static_cast<uint64_t>(block->areas[1].allocatedCount) / 4);
}

// A leaf damaged on disk stops every walk with the damage, whether the walk takes one entry or
// many at a time.
TEST_F(LeafWalk, ADamagedLeafIsDamageToEveryWalk) {
  const std::string name = "walk.IX";
  const int32_t pages = block->areas[1].allocatedCount;
  std::vector<size_t> slots;
  for (int32_t page = 1; page <= pages; ++page) slots.push_back(static_cast<size_t>(block->SlotPosition(1, page)));
  engine->CloseBlock(block);
  const std::string index = dir.Read(name);
  // A leaf of at least three items, not the root.
  size_t leaf = 0;
  for (const size_t at : slots) {
    IndexPage page;
    if (UnpackPage(reinterpret_cast<const uint8_t*>(index.data()) + at, static_cast<size_t>(PageSize(kKeyLength)),
                   kKeyLength, page) &&
        page.IsLeaf() && page.count >= 3) {
      leaf = at;
      break;
    }
  }
  ASSERT_NE(leaf, 0u);
  struct Case {
    const char* what;
    size_t offset;  // in the page
    uint8_t value;
  };
  const size_t item2 = 6 + (kKeyLength + 9);
  const Case cases[] = {
      {"a key length beyond the index's", item2 + 8, kKeyLength + 1},
      {"two entries out of order", item2 + 9, '~'},
      {"no items in a page below the root", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = index;
    damaged[leaf + c.offset] = static_cast<char>(c.value);
    if (c.offset == 0) damaged[leaf + 1] = 0;
    dir.Write(name, damaged);
    engine->OpenBlock(block, "walk", false, false);
    ASSERT_TRUE(engine->EngineOk) << Error();
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{5000}}) {
      WalkMany(piece);
      EXPECT_EQ(Error(), kBlockDamaged) << piece << " at a time";
    }
    engine->ResetPosition(block, 1);
    std::string key;
    int32_t record = 0;
    do engine->StepForward(block, 1, record, key);
    while (engine->EngineOk);
    EXPECT_EQ(Error(), kBlockDamaged) << "one at a time";
    engine->CloseBlock(block);
  }
}

}  // namespace
}  // namespace vx
