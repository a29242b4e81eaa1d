// Index pages: the unpacked form held in a page buffer and the packed form on disk.
//
// On disk (L = key length of the index, 1..35), at n × row size + row offset:
//   0  2  item count n (0..62)
//   2  4  leftmost child (0 in a leaf)
//   then n items of L + 9 bytes: record number (4), child (4), key length (1), key (L)
// Only 6 + n × (L + 9) bytes are written. In memory every item takes 44 bytes (L = 35).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "store/bytes.h"

namespace vx {

constexpr int kMaxItems = 62;
constexpr int kMinItems = 31;
constexpr int kMaxKeyLength = 35;
constexpr int kMaxDepth = 8;

inline int PageSize(int keyLength) { return 62 * (keyLength + 9) + 6; }
// Its inverse: the key length whose pages are `pageSize` bytes (which may be out of the keys'
// range), or none when no whole number of items gives that size.
inline std::optional<int> KeyLengthOfPageSize(int32_t pageSize) {
  if (pageSize < 6 || (pageSize - 6) % 62 != 0) return std::nullopt;
  return (pageSize - 6) / 62 - 9;
}

struct IndexItem {
  int32_t record = 0;
  int32_t child = 0;
  uint8_t keyLength = 0;
  std::array<uint8_t, kMaxKeyLength> key{};

  std::string_view Key() const { return {reinterpret_cast<const char*>(key.data()), keyLength}; }
  void SetKey(std::string_view k);
};

struct IndexPage {
  uint16_t count = 0;
  int32_t leftChild = 0;
  std::array<IndexItem, kMaxItems + 1> items{};  // items[1..count]; [0] unused, so numbering follows the tree

  IndexItem& Item(int i) { return items[static_cast<size_t>(i)]; }
  const IndexItem& Item(int i) const { return items[static_cast<size_t>(i)]; }
  bool IsLeaf() const { return leftChild == 0; }
  // Child left of item i+1: the leftmost child for i = 0, else item i's child.
  int32_t ChildAt(int i) const { return i == 0 ? leftChild : Item(i).child; }
  void SetChildAt(int i, int32_t child) {
    if (i == 0)
      leftChild = child;
    else
      Item(i).child = child;
  }
  void InsertItem(int at, const IndexItem& item);  // at 1..count+1
  void RemoveItem(int at);                         // at 1..count
};

size_t PackedPageSize(int count, int keyLength);
// Packs `page` into `out` (at least PackedPageSize bytes).
void PackPage(const IndexPage& page, int keyLength, uint8_t* out);
// Unpacks `size` bytes; false when the bytes cannot be a page of this index (damaged file).
bool UnpackPage(const uint8_t* in, size_t size, int keyLength, IndexPage& page);

// Whether `size` packed bytes can be a page of this index: what UnpackPage checks, without
// unpacking.
bool PackedPageSound(const uint8_t* in, size_t size, int keyLength);

// An index page as a walk reads it: unpacked in a pool buffer, or packed where the index file
// stands in memory (a walk over more leaves than the pool holds need not unpack each). The
// packed bytes must have passed PackedPageSound. Items are numbered 1..Count() as in IndexPage.
class PageView {
 public:
  PageView() = default;
  explicit PageView(const IndexPage& page) : page_(&page) {}
  PageView(const uint8_t* packed, int keyLength) : packed_(packed), itemSize_(keyLength + 9) {}

  int Count() const { return page_ ? page_->count : GetU16(packed_); }
  int32_t LeftChild() const { return page_ ? page_->leftChild : GetI32(packed_ + 2); }
  bool IsLeaf() const { return LeftChild() == 0; }
  int32_t Record(int i) const { return page_ ? page_->Item(i).record : GetI32(ItemAt(i)); }
  // As IndexPage::ChildAt.
  int32_t ChildAt(int i) const {
    if (i == 0) return LeftChild();
    return page_ ? page_->Item(i).child : GetI32(ItemAt(i) + 4);
  }
  std::string_view Key(int i) const {
    if (page_) return page_->Item(i).Key();
    const uint8_t* item = ItemAt(i);
    return {reinterpret_cast<const char*>(item + 9), item[8]};
  }

 private:
  const uint8_t* ItemAt(int i) const {
    return packed_ + 6 + static_cast<size_t>(i - 1) * static_cast<size_t>(itemSize_);
  }

  const IndexPage* page_ = nullptr;
  const uint8_t* packed_ = nullptr;
  int itemSize_ = 0;
};

// Entry order: keys byte-wise (unsigned), a prefix first; equal keys by record number when
// duplicates are allowed, else equal.
// Byte-wise order of `n` bytes, eight at a time (as memcmp, without a call for a short key).
inline int CompareKeyBytes(const char* a, const char* b, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
      uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return static_cast<uint8_t>(*a) < static_cast<uint8_t>(*b) ? -1 : 1;
  return 0;
}

// (Inline: a walk compares every entry with the one before.)
inline int CompareEntries(std::string_view keyA, int32_t recordA, std::string_view keyB, int32_t recordB,
                          bool duplicates) {
  const int c = CompareKeyBytes(keyA.data(), keyB.data(), std::min(keyA.size(), keyB.size()));
  if (c != 0) return c;
  if (keyA.size() != keyB.size()) return keyA.size() < keyB.size() ? -1 : 1;
  if (!duplicates || recordA == recordB) return 0;
  return recordA < recordB ? -1 : 1;
}

}  // namespace vx
