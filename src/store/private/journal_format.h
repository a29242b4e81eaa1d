// The codes of the journal's records (doc/journal.md describes each).
#pragma once

#include <cstdint>

namespace vx::journal_format {

// Codes 1 to 62 are page images: the code is the page's item count.
constexpr uint16_t kHeaderImage = 1000;
constexpr uint16_t kEndMarker = 2000;
constexpr uint16_t kRecordImage = 3000;
constexpr int32_t kNoLink = -2;  // a header image whose operation overwrote no free link
constexpr size_t kHeaderImageSize = 34;

// The head byte says how the entries are written. A journal this program makes has each entry
// followed by the CRC-32C of its bytes; any other head is an older journal, read without.
constexpr uint8_t kHeadPlain = 0;
constexpr uint8_t kHeadChecksummed = 1;
constexpr size_t kChecksumSize = 4;

}  // namespace vx::journal_format
