/*
 * Helpers for the index tests built on the engine's public calls, plus a checker for one index.
 * Checker walks the tree depth first in key order, collecting the entries and the pages it
 * reached. CheckIndex compares these with the area's counts and follows the free chain on the
 * disk, so that each allocated page is either in the tree or free, never both.
 */
#include "store_fixture.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "store/bytes.h"
#include "store/private/page_pool.h"
#include "support/engine_probe.h"

namespace vx::test {

// Failures are reported with EXPECT, not ASSERT, so the test goes on and the caller must not count
// on an open block.
FileBlock* StoreFixture::Create(const std::string& name, int keyLength, bool duplicates, bool journaled) {
  engine->CreateBlock(name, 32, 1, {KeyDefinition{keyLength, duplicates}});
  EXPECT_TRUE(engine->EngineOk) << engine->EngineError;
  FileBlock* block = nullptr;
  engine->OpenBlock(block, name, false, journaled);
  EXPECT_TRUE(engine->EngineOk) << engine->EngineError;
  return block;
}

int32_t StoreFixture::Insert(FileBlock* block, const std::string& text) {
  std::array<uint8_t, 32> record{};
  // The text follows four zero bytes and is cut to the 28 bytes left; "K100" fills bytes 4 to 7,
  // and the zero bytes after it end the string Record reads back.
  std::memcpy(record.data() + 4, text.data(), std::min<size_t>(text.size(), 28));
  int32_t number = 0;
  engine->InsertRecord(block, number, record);
  EXPECT_TRUE(engine->EngineOk) << engine->EngineError;
  engine->InsertKey(block, 1, number, text);
  return number;
}

std::string StoreFixture::Record(FileBlock* block, int32_t number) {
  std::array<uint8_t, 32> record{};
  engine->ReadRecord(block, number, record);
  return std::string(reinterpret_cast<const char*>(record.data() + 4));
}

std::vector<std::pair<std::string, int32_t>> StoreFixture::Walk(FileBlock* block, int index) {
  std::vector<std::pair<std::string, int32_t>> out;
  engine->ResetPosition(block, index);
  std::string key;
  int32_t record = 0;
  while (true) {
    // At the end StepForward leaves EngineOk false; any error other than kEndOfIndex fails the
    // check below, yet the entries read before it are still returned.
    engine->StepForward(block, index, record, key);
    if (!engine->EngineOk) break;
    out.emplace_back(key, record);
  }
  EXPECT_EQ(engine->EngineError, engine_error::kEndOfIndex);
  return out;
}

namespace {

struct Checker {
  Engine& engine;
  FileBlock& block;
  int index;
  const AreaDescriptor& area;
  std::set<int32_t> seen;
  int leafDepth = -1;
  int64_t count = 0;
  std::vector<std::pair<std::string, int32_t>> entries;
  std::ostringstream problem;

  bool Less(const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) const {
    return CompareEntries(a.first, a.second, b.first, b.second, area.duplicates) < 0;
  }

  void Visit(int32_t page, int depth, bool isRoot) {
    // The first broken rule is kept in `problem`; once it is set, every further Visit returns at
    // once.
    if (!problem.str().empty()) return;
    if (page < 1 || page > area.allocatedCount) {
      problem << "page " << page << " out of range";
      return;
    }
    // A page reached from two parents, or through a cycle, is reported instead of being walked
    // again.
    if (!seen.insert(page).second) {
      problem << "page " << page << " reached twice";
      return;
    }
    PageBuffer* buffer = nullptr;
    if (uint16_t e = EngineProbe::FetchPage(engine, block, index, page, buffer)) {
      problem << "fetch of page " << page << " failed: " << e;
      return;
    }
    const IndexPage copy = buffer->page;  // the buffer may be reused while the children are visited
    if (copy.count > kMaxItems || copy.count < (isRoot ? 1 : kMinItems)) {
      problem << "page " << page << " holds " << copy.count << " items";
      return;
    }
    // With n items, the children run from ChildAt(0) to ChildAt(n) and item i+1 lies between
    // ChildAt(i) and ChildAt(i+1), so visiting child i before item i+1 yields key order. A leaf
    // has every child 0 and an inner page none.
    for (int i = 0; i <= copy.count; ++i) {
      if (copy.IsLeaf() != (copy.ChildAt(i) == 0)) {
        problem << "page " << page << " mixes leaf and inner children";
        return;
      }
      if (!copy.IsLeaf()) Visit(copy.ChildAt(i), depth + 1, false);
      if (i < copy.count) {
        std::pair<std::string, int32_t> e{std::string(copy.Item(i + 1).Key()), copy.Item(i + 1).record};
        // Each entry must come strictly after the previous one, across all pages.
        if (!entries.empty() && !Less(entries.back(), e)) {
          problem << "entries out of order at page " << page << " item " << i + 1;
          return;
        }
        entries.push_back(e);
        ++count;
      }
    }
    if (copy.IsLeaf()) {
      // The first leaf reached fixes the depth every other leaf must share.
      if (leafDepth == -1) leafDepth = depth;
      if (leafDepth != depth) problem << "leaves at depths " << leafDepth << " and " << depth;
    }
  }
};

}  // namespace

std::string CheckIndex(Engine& engine, FileBlock* block, int index, const std::string& homeDir,
                       std::vector<std::pair<std::string, int32_t>>* entries) {
  const AreaDescriptor& area = block->areas[static_cast<size_t>(index)];
  Checker checker{engine, *block, index, area, {}, -1, 0, {}, {}};
  if (area.root != 0) checker.Visit(area.root, 1, true);
  if (!checker.problem.str().empty()) return checker.problem.str();
  if (checker.count != area.entryCount)
    return "entry count " + std::to_string(area.entryCount) + ", tree holds " + std::to_string(checker.count);
  if ((area.root == 0) != (area.entryCount == 0)) return "root and entry count disagree";

  // The free chain, read from the disk where FreeSlot writes its links.
  std::ifstream file(homeDir + "/" + block->indexFile.path, std::ios::binary);
  int32_t link = area.freeHead;
  int free = 0;
  std::set<int32_t> freePages;
  // The chain ends at -1. Unread bytes stay zero, so a file that cannot be read shows as link 0,
  // out of range, rather than as a loop.
  while (link != -1) {
    if (link < 1 || link > area.allocatedCount) return "free link " + std::to_string(link) + " out of range";
    if (checker.seen.count(link)) return "free page " + std::to_string(link) + " is in the tree";
    if (!freePages.insert(link).second) return "free chain loops at " + std::to_string(link);
    uint8_t bytes[4] = {};
    file.seekg(block->SlotPosition(index, link));
    file.read(reinterpret_cast<char*>(bytes), 4);
    link = GetI32(bytes);
    ++free;
  }
  if (free != area.freeCount)
    return "free count " + std::to_string(area.freeCount) + ", chain holds " + std::to_string(free);
  // With 12 allocated pages, 10 in the tree and 2 free pass; 10 in the tree and 1 free would mean
  // a page is lost.
  if (static_cast<int64_t>(checker.seen.size()) + free != area.allocatedCount)
    return "pages lost: " + std::to_string(area.allocatedCount) + " allocated, " + std::to_string(checker.seen.size()) +
           " in the tree, " + std::to_string(free) + " free";
  if (entries) *entries = checker.entries;
  return "";
}

}  // namespace vx::test
