// What the calling thread allocates from the heap while a CountedAllocations lives: the bytes
// asked for in all (the work done) and the bytes still held at its end (the memory kept).
// For tests that show a cost grows with its input and no faster, without timing anything.
#pragma once

#include <cstddef>

namespace vx::test {

class CountedAllocations {
 public:
  CountedAllocations();
  ~CountedAllocations();
  CountedAllocations(const CountedAllocations&) = delete;
  CountedAllocations& operator=(const CountedAllocations&) = delete;

  size_t Allocated() const;  // every allocation since the start, freed or not
  // Allocated minus freed since the start: what is still held (negative when more was freed).
  long long Held() const;
};

}  // namespace vx::test
