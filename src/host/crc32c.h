// CRC-32C (the Castagnoli polynomial), the checksum of the lists' journal entries: it finds
// every burst error up to 32 bits, and the processor computes it in one instruction a word
// where it can.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// The checksum of `count` bytes, continuing `crc` (0 to start).
uint32_t Crc32c(const void* bytes, size_t count, uint32_t crc = 0);

}  // namespace vx
