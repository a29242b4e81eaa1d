// The codes of the journal's records (doc/journal.md describes each).
#pragma once

#include <cstdint>

namespace vx::journal_format {

// Codes 1 to 62 are page images: the code is the page's item count.
constexpr uint16_t kHeaderImage = 1000;
constexpr uint16_t kEndMarker = 2000;
constexpr uint16_t kRecordImage = 3000;
// The first record of each journal of a transaction over two blocks: the transaction's number
// (8 bytes), the block's role (1 byte: kCoordinator or kPartner), the other block's name
// (1 byte of length, then the name).
constexpr uint16_t kLinkRecord = 4000;
constexpr uint8_t kCoordinator = 0;
constexpr uint8_t kPartner = 1;
constexpr size_t kLinkHeadSize = 10;
constexpr int32_t kNoLink = -2;  // a header image whose operation overwrote no free link
constexpr size_t kHeaderImageSize = 34;

// The head byte says how the entries are written. A journal this program makes has each entry
// followed by the CRC-32C of its bytes; any other head is an older journal, read without.
constexpr uint8_t kHeadPlain = 0;
constexpr uint8_t kHeadChecksummed = 1;
constexpr size_t kChecksumSize = 4;

}  // namespace vx::journal_format
