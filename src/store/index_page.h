// Index pages: the unpacked form held in a page buffer and the packed form on disk.
//
// On disk (L = key length of the index, 1..35), at n × row size + row offset:
//   0  2  item count n (0..62)
//   2  4  leftmost child (0 in a leaf)
//   then n items of L + 9 bytes: record number (4), child (4), key length (1), key (L)
// Only 6 + n × (L + 9) bytes are written. In memory every item takes 44 bytes (L = 35).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Entry order: keys byte-wise (unsigned), a prefix first; equal keys by record number when
// duplicates are allowed, else equal.
int CompareEntries(std::string_view keyA, int32_t recordA, std::string_view keyB, int32_t recordB, bool duplicates);

}  // namespace vx
