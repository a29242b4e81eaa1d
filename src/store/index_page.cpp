/*
 * Converts index pages between the in-memory IndexPage, with items numbered from 1, and the packed
 * on-disk form, and shifts items inside a page. UnpackPage and PackedPageSound reject bytes that
 * cannot be a page of the index before anything relies on them.
 */
#include "store/index_page.h"

#include <algorithm>
#include <cstring>

#include "store/bytes.h"

namespace vx {

void IndexItem::SetKey(std::string_view k) {
  keyLength = static_cast<uint8_t>(std::min<size_t>(k.size(), kMaxKeyLength));
  std::memcpy(key.data(), k.data(), keyLength);
}

void IndexPage::InsertItem(int at, const IndexItem& item) {
  // Shifts from the last item down, so each item is copied before it is overwritten.
  for (int i = count; i >= at; --i) Item(i + 1) = Item(i);
  Item(at) = item;
  ++count;
}

void IndexPage::RemoveItem(int at) {
  for (int i = at; i < count; ++i) Item(i) = Item(i + 1);
  --count;
}

size_t PackedPageSize(int count, int keyLength) {
  // A 6-byte head plus key length + 9 bytes per item: 3 items with key length 10 take 6 + 3 × 19 =
  // 63 bytes.
  return 6 + static_cast<size_t>(count) * static_cast<size_t>(keyLength + 9);
}

void PackPage(const IndexPage& page, int keyLength, uint8_t* out) {
  PutU16(out, page.count);
  PutI32(out + 2, page.leftChild);
  uint8_t* p = out + 6;
  for (int i = 1; i <= page.count; ++i, p += keyLength + 9) {
    const IndexItem& item = page.Item(i);
    PutI32(p, item.record);
    PutI32(p + 4, item.child);
    p[8] = item.keyLength;
    std::memcpy(p + 9, item.key.data(), static_cast<size_t>(keyLength));
  }
}

bool UnpackPage(const uint8_t* in, size_t size, int keyLength, IndexPage& page) {
  if (size < 6) return false;
  const uint16_t count = GetU16(in);
  // The count and size are checked before any item is read, so the loop stays inside the `size`
  // bytes.
  if (count > kMaxItems || PackedPageSize(count, keyLength) > size) return false;
  page.count = count;
  page.leftChild = GetI32(in + 2);
  const uint8_t* p = in + 6;
  for (int i = 1; i <= count; ++i, p += keyLength + 9) {
    IndexItem& item = page.Item(i);
    item.record = GetI32(p);
    item.child = GetI32(p + 4);
    // A stored key longer than the index's key length marks a damaged page.
    if (p[8] > keyLength) return false;
    item.keyLength = p[8];
    // Clears the bytes past the index's key length, which the copy below leaves untouched.
    item.key.fill(0);
    std::memcpy(item.key.data(), p + 9, static_cast<size_t>(keyLength));
  }
  return true;
}

bool PackedPageSound(const uint8_t* in, size_t size, int keyLength) {
  if (size < 6) return false;
  const uint16_t count = GetU16(in);
  if (count > kMaxItems || PackedPageSize(count, keyLength) > size) return false;
  const uint8_t* p = in + 6;
  for (int i = 1; i <= count; ++i, p += keyLength + 9)
    if (p[8] > keyLength) return false;
  return true;
}

}  // namespace vx
