// The program's allocations pass through these replacements of the global operator new and
// delete; only a thread with a CountedAllocations alive counts them, so the dictionary's
// loader beside the editor never blurs a count. malloc_usable_size tells the size freed.
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "counted_allocations.h"

namespace vx::test {
namespace {

thread_local int counting = 0;
thread_local size_t allocated = 0;
thread_local long long held = 0;

void* Allocate(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (p && counting) {
    const size_t got = malloc_usable_size(p);
    allocated += got;
    held += static_cast<long long>(got);
  }
  return p;
}

void Free(void* p) {
  if (p && counting) held -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

CountedAllocations::CountedAllocations() {
  if (counting++ == 0) allocated = 0, held = 0;
}
CountedAllocations::~CountedAllocations() { --counting; }
size_t CountedAllocations::Allocated() const { return allocated; }
long long CountedAllocations::Held() const { return held; }

}  // namespace vx::test

void* operator new(size_t size) {
  if (void* p = vx::test::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return vx::test::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return vx::test::Allocate(size); }
void operator delete(void* p) noexcept { vx::test::Free(p); }
void operator delete[](void* p) noexcept { vx::test::Free(p); }
void operator delete(void* p, size_t) noexcept { vx::test::Free(p); }
void operator delete[](void* p, size_t) noexcept { vx::test::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { vx::test::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { vx::test::Free(p); }
