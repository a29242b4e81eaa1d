// The page pool: index page buffers shared by every open block, kept in a ring in
// least-recently-used order.
//
// Ring rules:
//  1. The head is the least recently used buffer; its `next` is the most recently used, and
//     following `next` from there visits the buffers from more to less recently used.
//  2. Touching a buffer makes it the most recently used: any buffer but the head is unlinked
//     and put right after the head; touching the head moves the head one step back (`prev`).
//  3. A miss always takes the head (the caller writes a changed one back first).
// A map finds a held page in one step; it changes nothing of the order above. What a buffer
// holds, and writing it, is the engine's business: the pool only keeps the order.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "store/index_page.h"

namespace vx {

struct FileBlock;

// One buffer of the pool with its ring node.
struct PageBuffer {
  IndexPage page;
  int next = -1;  // toward the less recently used end
  int prev = -1;  // toward the more recently used end
  FileBlock* owner = nullptr;
  int32_t pageNumber = 0;
  int index = 0;
  bool changed = false;
  bool journaled = false;  // before-image in the journal, journal not flushed since
};

class PagePool {
 public:
  // `count` empty buffers in a ring (the first made is the head).
  void Reset(size_t count);
  void Clear();
  size_t Size() const { return buffers_.size(); }

  // The buffer holding the page, made the most recently used; nullptr when none holds it.
  PageBuffer* Find(const FileBlock* owner, int index, int32_t page);
  // The buffer a miss takes: the least recently used one.
  PageBuffer& LeastRecent() { return buffers_[static_cast<size_t>(head_)]; }
  // `buffer` (forgotten) now holds the page, unchanged, as the most recently used.
  void Hold(PageBuffer& buffer, FileBlock* owner, int index, int32_t page);
  // `buffer` holds nothing any more (it stays where it is in the ring).
  void Forget(PageBuffer& buffer);
  // Buffers that hold nothing are moved to the least recently used end, to be taken first.
  void MoveFreeToLeastRecent();
  // Every buffer of `owner`, least recently used first.
  std::vector<PageBuffer*> BuffersOf(const FileBlock* owner);
  void ForgetAllOf(const FileBlock* owner);
  // The journal was flushed: no buffer's before-image waits for it any more.
  void JournalFlushed();
  std::vector<const PageBuffer*> FromLeastRecent() const;

 private:
  struct Key {
    const FileBlock* owner;
    int index;
    int32_t page;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.owner) ^ (static_cast<size_t>(k.index) << 40) ^ static_cast<size_t>(k.page);
    }
  };

  void Touch(int node);
  std::vector<int> NodesFromLeastRecent() const;
  int NodeOf(const PageBuffer& buffer) const { return static_cast<int>(&buffer - buffers_.data()); }

  std::vector<PageBuffer> buffers_;
  int head_ = -1;
  std::unordered_map<Key, int, KeyHash> held_;
};

}  // namespace vx
