// One index of an open block as a B-tree: its changes (InsertKey with rotation into a sibling
// and the 31/31 split, RemoveKey with borrow and merge) and the walks over it. A walk moves a
// position of its own (IndexPosition): the index's own, which the original interface moves,
// or a cursor's, so that two walks over one index do not move each other. A change to the
// index loses every position on it (its generation moves on); a walk whose position is lost
// finds its place again from the entry it was given.
//
// A BTree lives for one operation; the pages, the journal and the block's files are the
// engine's, which it reaches through the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_block.h"
#include "store/private/page_pool.h"

namespace vx {

class Engine;

class BTree {
 public:
  // Walks move `position`, the index's own when none is given.
  BTree(Engine& engine, FileBlock& block, int index, IndexPosition* position = nullptr)
      : engine_(engine),
        block_(block),
        index_(index),
        area_(block.Area(index)),
        pos_(position ? *position : area_.position) {}

  // --- Changes (btree.cpp) ---------------------------------------------------------------
  [[nodiscard]] uint16_t Insert(int32_t recordNumber, std::string_view key);
  [[nodiscard]] uint16_t Remove(int32_t recordNumber, std::string_view key);

  // --- Walks (btree_walk.cpp) ------------------------------------------------------------
  [[nodiscard]] uint16_t Search(std::string_view key, int32_t& record, bool& found);
  // `prefetch`: ask for the record of an entry a little ahead (a walk that reads every record).
  [[nodiscard]] uint16_t StepForward(int32_t& record, std::string& key, bool prefetch = true);
  [[nodiscard]] uint16_t StepForwardMany(size_t most, std::vector<int32_t>& records, int32_t& record, std::string& key,
                                         std::string_view limit);
  [[nodiscard]] uint16_t StepBack(int32_t& record, std::string& key);
  [[nodiscard]] uint16_t LocateKey(int32_t& record, std::string& key, int direction);
  [[nodiscard]] uint16_t LocateAtLeast(int32_t& record, std::string& key);
  int KeyLength() const { return area_.keyLength; }
  // The position stands before the index's first entry.
  void Reset() {
    pos_.depth = 0;
    MarkPositionValid();
  }

 private:
  struct Promotion;

  bool PositionValid() const { return pos_.valid && pos_.generation == area_.generation; }
  void MarkPositionValid() {
    pos_.valid = true;
    pos_.generation = area_.generation;
  }

  // The engine's pages and journal, for this index.
  [[nodiscard]] uint16_t FetchPage(int32_t page, PageBuffer*& buffer);
  [[nodiscard]] uint16_t FetchWalkPage(int32_t page, PageBuffer*& buffer);
  // As FetchWalkPage; in a walk of many entries (viewLeaves_), a leaf no buffer holds is read
  // where the index file stands in memory rather than unpacked into a buffer: such a walk over
  // a large index would unpack every leaf of it again. A step at a time keeps its leaf in the
  // pool for the next step. The view is good until the next page is fetched or viewed.
  [[nodiscard]] uint16_t ViewWalkPage(int32_t page, PageView& view);
  // The leaf after the one the position stands on (when its parent names it), asked for ahead.
  void PrefetchNextLeaf();
  [[nodiscard]] uint16_t NewPage(int32_t& page, PageBuffer*& buffer);
  [[nodiscard]] uint16_t ReleasePage(PageBuffer& buffer);
  [[nodiscard]] uint16_t JournalPage(PageBuffer& buffer);
  [[nodiscard]] uint16_t RecordIndexHeaderOnce(int32_t link);

  [[nodiscard]] uint16_t InsertBelow(int32_t page, int32_t parent, int positionInParent, int depth,
                                     const IndexItem& entry, bool& duplicate, Promotion& promoted);
  [[nodiscard]] uint16_t InsertIntoPage(int32_t page, int32_t parent, int positionInParent, int at,
                                        const IndexItem& item, Promotion& promoted);
  [[nodiscard]] uint16_t TryRotation(int32_t page, int32_t parent, int positionInParent, int at, const IndexItem& item,
                                     bool& rotated);
  [[nodiscard]] uint16_t RemoveBelow(int32_t page, int depth, std::string_view key, int32_t record, bool& found,
                                     bool& underflow);
  [[nodiscard]] uint16_t RemoveLast(int32_t page, int depth, IndexItem& last, bool& underflow);
  [[nodiscard]] uint16_t Repair(int32_t parent, int position, bool& underflow);
  [[nodiscard]] uint16_t EndOperation(int entryChange);

  Engine& engine_;
  FileBlock& block_;
  int index_;
  AreaDescriptor& area_;
  IndexPosition& pos_;
  bool viewLeaves_ = false;
  // The packed leaf ViewWalkPage checked last: a walk views a leaf several times over.
  const uint8_t* soundLeaf_ = nullptr;
  int32_t soundLeafPage_ = 0;
};

}  // namespace vx
