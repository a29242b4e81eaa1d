#include "host/private/mapped_ranges.h"

#include <atomic>
#include <cstdint>

namespace vx {
namespace {

// Fixed slots of lock-free atomics: a handler may read them whatever the program was doing.
// A slot is free while its start is 0; its length is written before its start.
struct Range {
  std::atomic<uintptr_t> start{0};
  std::atomic<size_t> length{0};
};
constexpr size_t kSlots = 64;
Range gRanges[kSlots];
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

}  // namespace

bool RememberMappedRange(const void* start, size_t length) {
  const auto at = reinterpret_cast<uintptr_t>(start);
  if (at == 0) return false;
  for (Range& r : gRanges) {
    if (r.start.load() != 0) continue;
    r.length.store(length);
    r.start.store(at);
    return true;
  }
  return false;
}

void ForgetMappedRange(const void* start) {
  const auto at = reinterpret_cast<uintptr_t>(start);
  for (Range& r : gRanges)
    if (r.start.load() == at) r.start.store(0);
}

bool InMappedRange(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  for (const Range& r : gRanges) {
    const uintptr_t start = r.start.load();
    if (start != 0 && at >= start && at - start < r.length.load()) return true;
  }
  return false;
}

}  // namespace vx
