/*
 * Checks the page pool of an engine started with eight buffers over an index of more pages than
 * that. Tests fetch pages through EngineProbe and compare the ring, ordered from least to most
 * recently used, with the read and write counts and with the area's free chain.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "store/private/page_pool.h"
#include "store_fixture.h"
#include "support/engine_probe.h"

namespace vx {
namespace {

struct Pool : test::StoreFixture {
  FileBlock* block = nullptr;
  void SetUp() override {
    Start(8);
    block = Create("pool");
    // About twelve leaves: more pages than the pool holds.
    for (int i = 0; i < 800; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "K%04d", i);
      engine->InsertKey(block, 1, i + 1, key);
    }
    // The inserts leave pages changed in the pool; writing them back first keeps the miss test's
    // write count to what that test itself changed.
    EXPECT_EQ(EngineProbe::WriteBackBlock(*engine, *block, false), 0);
    // There must be more index pages than the eight buffers, so fetching pages 1 to 9 forces a
    // miss.
    ASSERT_GT(block->areas[1].allocatedCount, 10);
  }
  PageBuffer* Fetch(int32_t page) {
    PageBuffer* b = nullptr;
    EXPECT_EQ(EngineProbe::FetchPage(*engine, *block, 1, page, b), 0);
    return b;
  }
};

TEST_F(Pool, AHeldPageIsNotReadAgain) {
  PageBuffer* first = Fetch(2);
  const uint64_t reads = EngineProbe::PageReads(*engine);
  EXPECT_EQ(Fetch(2), first);
  EXPECT_EQ(EngineProbe::PageReads(*engine), reads);
  EXPECT_EQ(EngineProbe::RingFromLeastRecent(*engine).back(), first) << "touched: most recently used";
}

TEST_F(Pool, AMissWritesBackExactlyTheLeastRecentlyUsedBuffer) {
  // Eight distinct pages fill every buffer with a changed page, so the miss must write one back
  // before its buffer can be reused.
  for (int32_t page = 1; page <= 8; ++page) EngineProbe::MarkPageChanged(*Fetch(page));
  const PageBuffer* oldest = EngineProbe::RingFromLeastRecent(*engine).front();
  EXPECT_EQ(oldest->pageNumber, 1);
  const int writesBefore = dos.Calls(DosOp::Write);
  PageBuffer* ninth = Fetch(9);
  EXPECT_EQ(dos.Calls(DosOp::Write) - writesBefore, 1) << "one page written";
  EXPECT_EQ(ninth, oldest) << "the least recently used buffer was taken";
  EXPECT_EQ(EngineProbe::RingFromLeastRecent(*engine).front()->pageNumber, 2);
  for (const PageBuffer* b : EngineProbe::RingFromLeastRecent(*engine)) {
    if (b->pageNumber >= 2 && b->pageNumber <= 8) {
      EXPECT_TRUE(b->changed) << b->pageNumber;
    }
  }
}

TEST_F(Pool, TouchingTheHeadMovesItToTheFront) {
  for (int32_t page = 1; page <= 8; ++page) Fetch(page);
  // Pages 1 to 8 were fetched in order, so the front holds page 1, and page 2 becomes the front
  // once page 1 is touched.
  PageBuffer* head = const_cast<PageBuffer*>(EngineProbe::RingFromLeastRecent(*engine).front());
  Fetch(head->pageNumber);
  const auto ring = EngineProbe::RingFromLeastRecent(*engine);
  EXPECT_EQ(ring.back(), head);
  EXPECT_EQ(ring.front()->pageNumber, 2);
}

TEST_F(Pool, AReleasedPageGoesToTheLeastRecentEnd) {
  for (int32_t page = 1; page <= 8; ++page) Fetch(page);
  PageBuffer* released = Fetch(5);
  const int32_t freeBefore = block->areas[1].freeCount;
  // Releasing page 5 links it at the head of the area's free chain and puts its buffer at the
  // front, where NewPage takes it and reuses that page number.
  ASSERT_EQ(EngineProbe::ReleasePage(*engine, *released), 0);
  const auto ring = EngineProbe::RingFromLeastRecent(*engine);
  EXPECT_EQ(ring.front(), released);
  EXPECT_EQ(released->owner, nullptr);
  EXPECT_EQ(block->areas[1].freeCount, freeBefore + 1);
  EXPECT_EQ(block->areas[1].freeHead, 5);
  int32_t page = 0;
  PageBuffer* next = nullptr;
  ASSERT_EQ(EngineProbe::NewPage(*engine, *block, 1, page, next), 0);
  EXPECT_EQ(next, released) << "the next buffer taken";
  EXPECT_EQ(page, 5) << "and the freed page number comes back first";
}

TEST_F(Pool, ClosingABlockWritesItsPagesAndLeavesOthers) {
  FileBlock* other = Create("other");
  engine->InsertKey(other, 1, 1, "OTHER");
  EngineProbe::MarkPageChanged(*Fetch(3));
  engine->CloseBlock(block);
  ASSERT_TRUE(engine->EngineOk);
  int otherHeld = 0;
  for (const PageBuffer* b : EngineProbe::RingFromLeastRecent(*engine)) {
    if (b->owner == other) ++otherHeld;
  }
  EXPECT_EQ(otherHeld, 1);
  engine->OpenBlock(block, "pool", true, false);
  EXPECT_EQ(Walk(block).size(), 800u);
}

}  // namespace
}  // namespace vx
