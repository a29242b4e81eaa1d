/*
 * Tests the engine's B-tree indexes on a block "tree" with one index of 10-byte keys. A page holds
 * at most 62 items, and 31 is the fewest a non-root page keeps. The cases cover ordering and
 * duplicates, the root split at 63 entries, rotation into a full leaf's neighbour, borrowing and
 * merging on underflow, removal from an inner page, damaged pages, positions and cursors that keep
 * going across changes, and locating. EngineProbe fetches and marks pages straight in the page
 * pool so layouts can be checked or damaged. CheckIndex returns an empty string when the whole
 * index passes its checks.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "store/private/page_pool.h"
#include "store_fixture.h"
#include "support/engine_probe.h"

namespace vx {
namespace {

using namespace engine_error;
using Entries = std::vector<std::pair<std::string, int32_t>>;

struct BTree : test::StoreFixture {
  FileBlock* block = nullptr;
  void SetUp() override {
    StoreFixture::SetUp();
    block = Create("tree", 10);
  }
  // Zero padding makes byte order match number order: K(7) is "K0007", which sorts before K(12),
  // "K0012".
  static std::string K(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "K%04d", n);
    return buffer;
  }
  void Key(const std::string& key, int32_t record) {
    engine->InsertKey(block, 1, record, key);
    ASSERT_TRUE(engine->EngineOk) << key << ": " << Error();
  }
  void Unkey(const std::string& key, int32_t record) {
    engine->RemoveKey(block, 1, record, key);
    ASSERT_TRUE(engine->EngineOk) << key << ": " << Error();
  }
  std::string Check(Entries* entries = nullptr) { return test::CheckIndex(*engine, block, 1, dir.path(), entries); }
  IndexPage Page(int32_t page) {
    PageBuffer* b = nullptr;
    EXPECT_EQ(EngineProbe::FetchPage(*engine, *block, 1, page, b), 0);
    return b->page;
  }
  // Area 1 holds index 1's root, allocated page count and free page count.
  const AreaDescriptor& Area() { return block->areas[1]; }
  // Three pages: a root of one item over two leaves of 31 (keys K0000, K0002, ... K0124).
  void TwoLeaves() {
    // The 63rd key splits the root. K0062, record 32, goes up as the separator over K0000..K0060
    // on the left and K0064..K0124 on the right.
    for (int i = 0; i < 63; ++i) Key(K(2 * i), i + 1);
  }
};

TEST_F(BTree, EmptyIndex) {
  std::string key = "A";
  int32_t record = 0;
  engine->StepForward(block, 1, record, key);
  EXPECT_EQ(Error(), kEndOfIndex);
  engine->StepBack(block, 1, record, key);
  EXPECT_EQ(Error(), kBeginningOfIndex);
  engine->LocateAtLeast(block, 1, record, key);
  EXPECT_EQ(Error(), kNoEntryAtLeast);
  engine->RemoveKey(block, 1, 1, "A");
  EXPECT_EQ(Error(), kEntryNotPresent);
  // "ELEVEN CHARS" is 12 bytes, more than the 10-byte key length.
  engine->InsertKey(block, 1, 1, "ELEVEN CHARS");
  EXPECT_EQ(Error(), kKeyTooLong);
  EXPECT_EQ(Check(), "");
}

TEST_F(BTree, OrderAndDuplicates) {
  // Keys compare by bytes, so shorter prefixes come first and "Zebra" sorts before "apple". Equal
  // keys are ordered by record number.
  Key("AC", 1);
  Key("ABC", 2);
  Key("AB", 3);
  Key("apple", 4);
  Key("Zebra", 5);
  Key("SMITH", 7);
  engine->InsertKey(block, 1, 7, "SMITH");
  EXPECT_EQ(Error(), kEntryPresent);
  Key("SMITH", 8);
  Key("SMITH", -1);  // record numbers compare signed
  EXPECT_EQ(
      Walk(block),
      (Entries{
          {"AB", 3}, {"ABC", 2}, {"AC", 1}, {"SMITH", -1}, {"SMITH", 7}, {"SMITH", 8}, {"Zebra", 5}, {"apple", 4}}));

  // With false as the third argument, a key may appear only once, whatever its record number.
  FileBlock* unique = Create("unique", 10, false);
  engine->InsertKey(unique, 1, 7, "SMITH");
  engine->InsertKey(unique, 1, 8, "SMITH");
  EXPECT_EQ(Error(), kEntryPresent);
  std::string key = "SMITH";
  int32_t record = 12345;
  engine->LocateKey(unique, 1, record, key, 0);
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_EQ(record, 7);
}

TEST_F(BTree, SixtyThreeEntriesSplitTheRoot) {
  // 62 keys still fit in the root leaf. The 63rd splits it into two leaves of 31 under a new root,
  // making three pages.
  for (int i = 0; i < 62; ++i) Key(K(i), i + 1);
  EXPECT_EQ(Area().allocatedCount, 1);
  Key(K(62), 63);
  EXPECT_EQ(Area().allocatedCount, 3);
  const IndexPage root = Page(Area().root);
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(root.Item(1).Key(), K(31)) << "item 32 of 63 goes up";
  EXPECT_EQ(Page(root.leftChild).count, 31);
  EXPECT_EQ(Page(root.Item(1).child).count, 31);
  EXPECT_EQ(Page(root.Item(1).child).Item(1).Key(), K(32));
  EXPECT_EQ(Check(), "");
}

TEST_F(BTree, FullLeafRotatesIntoItsNeighbourInsteadOfSplitting) {
  TwoLeaves();
  // The odd keys K0001..K0061 all sort into the left leaf, taking it from 31 to 62.
  for (int i = 0; i < 31; ++i) Key(K(2 * i + 1), 100 + i);  // the left leaf fills up to 62
  const IndexPage before = Page(Area().root);
  ASSERT_EQ(Page(before.leftChild).count, 62);
  Key("K0001A", 500);
  EXPECT_EQ(Area().allocatedCount, 3) << "no new page";
  const IndexPage root = Page(Area().root);
  EXPECT_EQ(root.count, 1);
  // 62 + new + separator + 31 = 95 items: 47 left, 47 right, one between them.
  EXPECT_EQ(Page(root.leftChild).count, 47);
  EXPECT_EQ(Page(root.Item(1).child).count, 47);
  EXPECT_EQ(Check(), "");
}

// In every case the leaf loses one entry and drops from 31 to 30, below the least a page keeps.
// When the sibling has items to spare, the items of both leaves plus the separator are shared out
// evenly: 30 + 1 + 33 = 64 gives 31 and 32, and 34 + 1 + 30 = 65 gives 32 and 32. Otherwise 30 + 1
// + 31 = 62 items merge into one page. That page becomes the root, and the two pages left over are
// freed.
TEST_F(BTree, UnderflowBorrowsOrMerges) {
  struct Case {
    const char* name;
    std::vector<std::string> extraRight;  // keys added to the right leaf first
    std::vector<std::string> extraLeft;
    std::string removed;
    int leaves;  // leaves afterwards
    int leftCount, rightCount;
  };
  const Case cases[] = {
      {"merge with the right sibling", {}, {}, "K0000", 1, 62, 0},
      {"borrow from the right sibling", {"K0125", "K0126"}, {}, "K0000", 2, 31, 32},
      {"merge into the left sibling", {}, {}, "K0124", 1, 62, 0},
      {"borrow from the left sibling", {}, {"K0001", "K0003", "K0005"}, "K0124", 2, 32, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->CloseBlock(block);
    // Each case starts from a fresh block named by its place in the table, tree0 to tree3.
    block = Create(std::string("tree") + std::to_string(&c - cases), 10);
    TwoLeaves();
    for (const std::string& k : c.extraRight) Key(k, 900);
    for (const std::string& k : c.extraLeft) Key(k, 900);
    int32_t removedRecord = 0;
    for (int i = 0; i < 63; ++i)
      if (K(2 * i) == c.removed) removedRecord = i + 1;
    Unkey(c.removed, removedRecord);
    const IndexPage root = Page(Area().root);
    if (c.leaves == 1) {
      EXPECT_TRUE(root.IsLeaf()) << "the root collapsed onto the merged page";
      EXPECT_EQ(root.count, 62);
      EXPECT_EQ(Area().freeCount, 2);
    } else {
      EXPECT_EQ(root.count, 1);
      EXPECT_EQ(Page(root.leftChild).count, c.leftCount);
      EXPECT_EQ(Page(root.Item(1).child).count, c.rightCount);
    }
    EXPECT_EQ(Check(), "");
  }
}

TEST_F(BTree, RemovingFromAnInnerPageTakesThePredecessor) {
  TwoLeaves();
  Key("K0125", 900);  // right leaf 32: room to lend
  Unkey(K(62), 32);   // the root's separator
  // K0060 takes its place; the left leaf, down to 30, then borrows across it: K0060 goes
  // down again and K0064 comes up from the right leaf.
  const IndexPage root = Page(Area().root);
  EXPECT_EQ(root.Item(1).Key(), K(64));
  const IndexPage left = Page(root.leftChild);
  EXPECT_EQ(left.count, 31);
  // 30 + 1 + 32 = 63 items around the separator share out as 31 and 31. The left leaf ends with
  // K0060, and the entry count is back to 63.
  EXPECT_EQ(left.Item(31).Key(), K(60));
  Entries entries;
  EXPECT_EQ(Check(&entries), "");
  EXPECT_EQ(entries.size(), 63u);
}

// A damaged inner page whose two children are one page: a leaf that runs short after a removal
// finds itself as its own neighbour, and moving items between the two would never end. The
// removal is refused as damage (the suite runs under the sanitizers).
TEST_F(BTree, ALeafThatIsItsOwnNeighbourIsDamage) {
  struct Case {
    const char* name;
    bool rightChildToLeft;  // else the left child is made the right one
    int removed;            // K(2 * removed), record removed + 1
  };
  const Case cases[] = {
      {"the right sibling is the leaf itself", true, 0},
      {"the left sibling is the leaf itself", false, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->CloseBlock(block);
    block = Create(std::string("twin") + std::to_string(&c - cases), 10);
    TwoLeaves();
    PageBuffer* root = nullptr;
    ASSERT_EQ(EngineProbe::FetchPage(*engine, *block, 1, Area().root, root), 0);
    if (c.rightChildToLeft)
      root->page.Item(1).child = root->page.leftChild;
    else
      root->page.leftChild = root->page.Item(1).child;
    // The edited buffer is marked changed so the engine treats the damaged links as the page's
    // content.
    EngineProbe::MarkPageChanged(*root);
    engine->RemoveKey(block, 1, c.removed + 1, K(2 * c.removed));
    EXPECT_FALSE(engine->EngineOk);
    EXPECT_EQ(Error(), kBlockDamaged);
  }
}

TEST_F(BTree, StepsCarryAcrossChangesAndWrapAround) {
  for (int i = 0; i < 200; ++i) Key(K(i), i + 1);
  std::string key;
  int32_t record = 0;
  engine->ResetPosition(block, 1);
  // The first step from a reset position gives K0000, so 101 steps stand on K(100).
  for (int i = 0; i <= 100; ++i) engine->StepForward(block, 1, record, key);
  EXPECT_EQ(key, K(100));
  Unkey(K(100), 101);
  engine->StepForward(block, 1, record, key);
  EXPECT_EQ(key, K(101)) << "the entry after the removed one";
  Unkey(K(101), 102);
  engine->StepBack(block, 1, record, key);
  EXPECT_EQ(key, K(99)) << "the entry before the removed one";
  // The position now stands on K0099, so the next step forward must give the new key.
  Key("K0099A", 999);  // an insert invalidates the path; the caller's entry carries it
  engine->StepForward(block, 1, record, key);
  EXPECT_EQ(key, "K0099A");

  // Record and key are set inline to the last entry, K0199 with record 200.
  engine->LocateKey(block, 1, record = 200, key = K(199), 0);
  ASSERT_TRUE(engine->EngineOk);
  engine->StepForward(block, 1, record, key);
  EXPECT_EQ(Error(), kEndOfIndex);
  EXPECT_EQ(key, K(199)) << "the caller's entry is left as it was";
  engine->StepForward(block, 1, record, key);
  EXPECT_EQ(key, K(0)) << "after the end comes the first entry";
  engine->StepBack(block, 1, record, key);
  EXPECT_EQ(Error(), kBeginningOfIndex);
  engine->StepBack(block, 1, record, key);
  EXPECT_EQ(key, K(199)) << "before the beginning comes the last entry";
}

// Walks of their own: two cursors and the index's own position, stepped in turn, each go
// through every entry; a change between their steps loses each position, and each carries on
// from the entry it stands on.
TEST_F(BTree, CursorsWalkWithoutMovingEachOther) {
  // 300 keys need several pages, so the steps cross page boundaries.
  for (int i = 0; i < 300; ++i) Key(K(i), i + 1);  // several pages: steps cross them
  IndexCursor first(block, 1), second(block, 1);
  engine->ResetPosition(first);
  engine->ResetPosition(second);
  engine->ResetPosition(block, 1);
  std::string key1, key2, key3;
  int32_t record1 = 0, record2 = 0, record3 = 0;
  engine->StepForward(second, record2, key2);  // the second starts one ahead
  std::vector<std::string> seen1, seen2, seen3;
  for (int i = 0; i < 300; ++i) {
    // The insert falls after K0150 and before K0151. K0150A is set so that each walk meets it in
    // order.
    if (i == 150) Key("K0150A", 999);  // a change under all three walks
    engine->StepForward(first, record1, key1);
    if (engine->EngineOk) seen1.push_back(key1);
    engine->StepForward(block, 1, record3, key3);
    if (engine->EngineOk) seen3.push_back(key3);
    engine->StepForward(second, record2, key2);
    if (engine->EngineOk) seen2.push_back(key2);
  }
  std::vector<std::string> all;
  for (int i = 0; i < 300; ++i) {
    all.push_back(K(i));
    if (i == 150) all.push_back("K0150A");
  }
  // `all` has 301 keys. The first cursor and the index's own position take 300 steps starting at
  // K0000. The second cursor starts one ahead and ends on K0299.
  const std::vector<std::string> fromFirst(all.begin(), all.begin() + 300);
  EXPECT_EQ(seen1, fromFirst);
  EXPECT_EQ(seen3, fromFirst);
  EXPECT_EQ(seen2, std::vector<std::string>(all.begin() + 1, all.begin() + 301));
  // The first cursor stands on all[299], K0298, so one step back gives all[298].
  engine->StepBack(first, record1, key1);
  EXPECT_EQ(key1, all[298]) << "back from where the first cursor stands, not the others";
}

TEST_F(BTree, Locates) {
  // The even keys K0000..K0198 are inserted, and K(2 * i) has record i + 1, so K0052 is record 27.
  for (int i = 0; i < 100; ++i) Key(K(2 * i), i + 1);
  std::string key = "K0051";
  int32_t record = 0;
  engine->LocateKey(block, 1, record, key, 0);
  EXPECT_EQ(Error(), kEntryNotFound);
  // The last argument picks the match: 0 means exactly the key, -1 the nearest entry before it, +1
  // the nearest after it.
  engine->LocateKey(block, 1, record, key = "K0051", -1);
  EXPECT_EQ(key, "K0050");
  engine->LocateKey(block, 1, record, key = "K0051", +1);
  EXPECT_EQ(key, "K0052");
  engine->LocateKey(block, 1, record, key = "A", -1);
  EXPECT_EQ(Error(), kBeginningOfIndex);
  engine->LocateAtLeast(block, 1, record, key = "K0051");
  EXPECT_EQ(key, "K0052");
  EXPECT_EQ(record, 27);
  engine->LocateAtLeast(block, 1, record, key = "K");
  EXPECT_EQ(key, "K0000");
  engine->LocateAtLeast(block, 1, record, key = "K9");
  EXPECT_EQ(Error(), kNoEntryAtLeast);
  // LocateAfter wants an entry strictly greater, so from K0052 it gives K0054, and after the last
  // key K0198 there is none.
  engine->LocateAfter(block, 1, record, key = "K0052");
  EXPECT_EQ(key, "K0054");
  engine->LocateAfter(block, 1, record, key = "K0198");
  EXPECT_EQ(Error(), kNoEntryAfter);
}

// LocateAfter treats the key as a number of key-length bytes and adds one. "AB\xFF" plus one
// carries into "AC\0". "AB" is first padded to "AB\0" and becomes "AB\x01", whose first entry at
// or above it is "AB\xFF". Three 0xFF bytes have no successor.
TEST_F(BTree, LocateAfterCarriesThroughFullBytes) {
  FileBlock* shortKeys = Create("short", 3);
  engine->InsertKey(shortKeys, 1, 1, "AB\xFF");
  engine->InsertKey(shortKeys, 1, 2, std::string("AC\0", 3));
  engine->InsertKey(shortKeys, 1, 3, "AD");
  std::string key = "AB\xFF";
  int32_t record = 0;
  engine->LocateAfter(shortKeys, 1, record, key);
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_EQ(record, 2) << "AB\\xFF + 1 carries into AC\\0";
  engine->LocateAfter(shortKeys, 1, record, key = "AB");
  EXPECT_EQ(record, 1) << "a shorter key gets a 0 byte appended";
  engine->LocateAfter(shortKeys, 1, record, key = "\xFF\xFF\xFF");
  EXPECT_EQ(Error(), kNoEntryAfter);
}

}  // namespace
}  // namespace vx
