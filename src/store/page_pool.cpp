/*
 * Keeps a fixed set of page buffers in a ring ordered by use, with a map from (owner, index, page)
 * to the node holding that page. head_ is the least recently used node, and walking prev from it
 * moves toward the most recent, which is head's next. Find and Hold make a buffer the most recent
 * through Touch, and Forget removes its map entry. Touch and Find index buffers_ by head_, so they
 * expect a ring set up by Reset.
 */
#include "store/private/page_pool.h"

namespace vx {

void PagePool::Reset(size_t count) {
  buffers_.assign(count, PageBuffer{});
  held_.clear();
  // -1 marks an empty ring, for which NodesFromLeastRecent returns nothing.
  head_ = count == 0 ? -1 : 0;
  if (count == 0) return;
  // Each new node goes in as the head's previous node; the first is the head of a ring of one.
  buffers_[0].next = buffers_[0].prev = 0;
  // Each i goes in just before head, as its prev. Node 0 stays least recent, followed by count-1
  // down to 1: with count 3 the order from least recent is 0, 2, 1.
  for (int i = 1; i < static_cast<int>(count); ++i) {
    const int before = buffers_[static_cast<size_t>(head_)].prev;
    buffers_[static_cast<size_t>(i)].prev = before;
    buffers_[static_cast<size_t>(i)].next = head_;
    buffers_[static_cast<size_t>(before)].next = i;
    buffers_[static_cast<size_t>(head_)].prev = i;
  }
}

void PagePool::Clear() {
  buffers_.clear();
  held_.clear();
  head_ = -1;
}

void PagePool::Touch(int node) {
  // Stepping head_ back one makes the old head sit just after the new head, which is the most
  // recent place.
  if (node == head_) {
    head_ = buffers_[static_cast<size_t>(head_)].prev;
    return;
  }
  // Any other node is unlinked and put back between head and head.next, the most recent place.
  PageBuffer& n = buffers_[static_cast<size_t>(node)];
  buffers_[static_cast<size_t>(n.prev)].next = n.next;
  buffers_[static_cast<size_t>(n.next)].prev = n.prev;
  PageBuffer& head = buffers_[static_cast<size_t>(head_)];
  const int mostRecent = head.next;
  n.prev = head_;
  n.next = mostRecent;
  buffers_[static_cast<size_t>(mostRecent)].prev = node;
  head.next = node;
}

PageBuffer* PagePool::Find(const FileBlock* owner, int index, int32_t page) {
  const auto it = held_.find(Key{owner, index, page});
  if (it == held_.end()) return nullptr;
  Touch(it->second);
  return &buffers_[static_cast<size_t>(it->second)];
}

void PagePool::Hold(PageBuffer& buffer, FileBlock* owner, int index, int32_t page) {
  buffer.owner = owner;
  buffer.index = index;
  buffer.pageNumber = page;
  buffer.changed = false;
  const int node = NodeOf(buffer);
  // A key already in the map is overwritten, so it now names this buffer.
  held_[Key{owner, index, page}] = node;
  Touch(node);
}

void PagePool::Forget(PageBuffer& buffer) {
  // Only an owned buffer has a map entry; a free one is only reset.
  if (buffer.owner) held_.erase(Key{buffer.owner, buffer.index, buffer.pageNumber});
  buffer.owner = nullptr;
  buffer.pageNumber = 0;
  buffer.changed = false;
  buffer.journaled = false;
}

std::vector<int> PagePool::NodesFromLeastRecent() const {
  std::vector<int> order;
  if (head_ < 0) return order;
  int node = head_;
  do {
    order.push_back(node);
    node = buffers_[static_cast<size_t>(node)].prev;
  } while (node != head_);
  return order;
}

void PagePool::MoveFreeToLeastRecent() {
  // The order is a copy because Touch relinks the ring. Touching owned buffers from least recent
  // on makes them the most recent with their order kept, which leaves free buffers least recent.
  for (int n : NodesFromLeastRecent())
    if (buffers_[static_cast<size_t>(n)].owner) Touch(n);
}

std::vector<PageBuffer*> PagePool::BuffersOf(const FileBlock* owner) {
  std::vector<PageBuffer*> of;
  for (int n : NodesFromLeastRecent())
    if (buffers_[static_cast<size_t>(n)].owner == owner) of.push_back(&buffers_[static_cast<size_t>(n)]);
  return of;
}

void PagePool::ForgetAllOf(const FileBlock* owner) {
  for (PageBuffer& b : buffers_)
    if (b.owner == owner) Forget(b);
}

void PagePool::JournalFlushed() {
  for (PageBuffer& b : buffers_) b.journaled = false;
}

std::vector<const PageBuffer*> PagePool::FromLeastRecent() const {
  std::vector<const PageBuffer*> order;
  for (int node : NodesFromLeastRecent()) order.push_back(&buffers_[static_cast<size_t>(node)]);
  return order;
}

}  // namespace vx
