/*
 * Reserves anonymous private memory with mmap, without reserving swap for it, and returns it with
 * munmap when the buffer is destroyed.
 */
#include "platform/large_buffer.h"

#include <sys/mman.h>

namespace vx {

std::unique_ptr<LargeBuffer> LargeBuffer::Reserve(size_t size) {
  // A zero size gives no buffer rather than a mapping.
  if (size == 0) return nullptr;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(memory, size, MADV_HUGEPAGE);
#endif
  return std::unique_ptr<LargeBuffer>(new LargeBuffer(static_cast<uint8_t*>(memory), size));
}

LargeBuffer::~LargeBuffer() { ::munmap(data_, size_); }

}  // namespace vx
