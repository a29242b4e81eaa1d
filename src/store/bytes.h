// Little-endian integers read from and written to byte buffers, one byte at a time.
#pragma once

#include <cstdint>

namespace vx {

inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The low byte is stored first. The value is made unsigned before shifting, so the shifts on a
// negative number are well defined.
inline void PutI32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutU32(uint8_t* p, uint32_t v) { PutI32(p, static_cast<int32_t>(v)); }

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened to uint32_t before its shift, so shifting the top byte by 24 cannot
// overflow an int. The final cast turns a set top bit back into a negative value.
inline int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

inline uint32_t GetU32(const uint8_t* p) { return static_cast<uint32_t>(GetI32(p)); }

}  // namespace vx
