// The tests' look at the engine's page pool, which no program reaches: fetching a page as the
// engine does, the ring's order, writing a block's pages back. (A test that reads a buffer's
// fields includes store/private/page_pool.h, which only the store's tests may.)
#pragma once

#include <cstdint>
#include <vector>

#include "store/engine.h"

namespace vx {

class EngineProbe {
 public:
  static int BufferCount(const Engine& e) { return e.BufferCount(); }
  static uint16_t FetchPage(Engine& e, FileBlock& block, int index, int32_t page, PageBuffer*& buffer) {
    return e.FetchPage(block, index, page, buffer);
  }
  static uint16_t NewPage(Engine& e, FileBlock& block, int index, int32_t& page, PageBuffer*& buffer) {
    return e.NewPage(block, index, page, buffer);
  }
  static void MarkPageChanged(PageBuffer& buffer) { Engine::MarkPageChanged(buffer); }
  static uint16_t ReleasePage(Engine& e, PageBuffer& buffer) { return e.ReleasePage(buffer); }
  static uint16_t WriteBackBlock(Engine& e, FileBlock& block, bool release) { return e.WriteBackBlock(block, release); }
  static void DropBlockPages(Engine& e, FileBlock& block) { e.DropBlockPages(block); }
  static std::vector<const PageBuffer*> RingFromLeastRecent(const Engine& e) { return e.RingFromLeastRecent(); }
  static uint64_t PageReads(const Engine& e) { return e.PageReads(); }
};

}  // namespace vx
