#include "support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace vx {
namespace {

// Stretches given back, all zeros, for the next files. Past this many they are unmapped.
constexpr size_t kKeptStretches = 64;
std::vector<uint8_t*>& KeptStretches() {
  static auto* kept = new std::vector<uint8_t*>;  // never destroyed: a file may go after it would
  return *kept;
}

uint8_t* TakeStretch() {
  auto& kept = KeptStretches();
  if (!kept.empty()) {
    uint8_t* stretch = kept.back();
    kept.pop_back();
    return stretch;
  }
  // Address space only: the pages come as they are written.
  void* stretch =
      ::mmap(nullptr, MemoryFile::kLargest, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stretch == MAP_FAILED) throw std::bad_alloc();
  return static_cast<uint8_t*>(stretch);
}

// Zeros over [from, to): written for a few pages, handed back to the host for more (its pages
// read as zeros again).
void Zero(uint8_t* stretch, size_t from, size_t to) {
  if (from >= to) return;
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  constexpr size_t kWritten = size_t{256} << 10;
  const size_t firstPage = (from + page - 1) / page * page;
  if (to - from <= kWritten || firstPage >= to) {
    std::memset(stretch + from, 0, to - from);
    return;
  }
  std::memset(stretch + from, 0, firstPage - from);
  const size_t pages = (to - firstPage + page - 1) / page * page;
  if (::madvise(stretch + firstPage, pages, MADV_DONTNEED) != 0) std::memset(stretch + firstPage, 0, to - firstPage);
}

}  // namespace

MemoryFile::MemoryFile() : bytes_(TakeStretch()), changed_(std::time(nullptr)) {}

MemoryFile::~MemoryFile() {
  Zero(bytes_, 0, size_);
  auto& kept = KeptStretches();
  if (kept.size() < kKeptStretches)
    kept.push_back(bytes_);
  else
    ::munmap(bytes_, kLargest);
}

size_t MemoryFile::Read(size_t position, void* buffer, size_t count) const {
  if (position >= size_) return 0;
  const size_t got = std::min(count, size_ - position);
  std::memcpy(buffer, bytes_ + position, got);
  return got;
}

bool MemoryFile::Write(size_t position, const void* buffer, size_t count) {
  if (position > kLargest || count > kLargest - position) return false;
  if (count == 0) return true;  // as a host's write of nothing: the file stays as it is
  // Past the end every byte is zero already: a gap needs nothing.
  std::memcpy(bytes_ + position, buffer, count);
  size_ = std::max(size_, position + count);
  changed_ = std::time(nullptr);
  return true;
}

bool MemoryFile::Resize(size_t size) {
  if (size > kLargest) return false;
  Zero(bytes_, size, size_);  // what is cut off reads as zeros if the file grows again
  size_ = size;
  changed_ = std::time(nullptr);
  return true;
}

}  // namespace vx
