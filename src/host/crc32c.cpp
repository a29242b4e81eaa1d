/*
 * Computes CRC-32C with the processor's crc32 instruction where the x86-64 CPU reports SSE4.2, and
 * otherwise with a 256-entry table built at compile time. Both carry the same running value.
 */
#include "host/crc32c.h"

#include <array>
#include <cstring>

namespace vx {
namespace {

constexpr uint32_t kReflectedPolynomial = 0x82F63B78;

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

uint32_t ByTable(const uint8_t* p, size_t count, uint32_t c) {
  for (size_t i = 0; i < count; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t ByInstruction(const uint8_t* p, size_t count, uint32_t c) {
  uint64_t wide = c;
  // Eight bytes per instruction, read through memcpy whatever their alignment; the last 0-7 bytes
  // go one at a time.
  for (; count >= 8; p += 8, count -= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    wide = __builtin_ia32_crc32di(wide, word);
  }
  c = static_cast<uint32_t>(wide);
  for (; count > 0; ++p, --count) c = __builtin_ia32_crc32qi(c, *p);
  return c;
}

const bool kHasInstruction = __builtin_cpu_supports("sse4.2");
#endif

}  // namespace

uint32_t Crc32c(const void* bytes, size_t count, uint32_t crc) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  // The value is inverted on entry and exit, so passing one call's result as `crc` to the next
  // gives the checksum of both buffers joined.
  uint32_t c = ~crc;
#if defined(__x86_64__)
  if (kHasInstruction) return ~ByInstruction(p, count, c);
#endif
  return ~ByTable(p, count, c);
}

}  // namespace vx
