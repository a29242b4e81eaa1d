// Code page 437: the character set of every text this program shows, stores and prints.
// Conversion to and from Unicode happens only at the terminal edge, through one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The glyph a CP437 byte shows on a PC screen. Bytes 1-31 and 127 are the graphic glyphs
// (smileys, arrows, card suits), not control characters; byte 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte for a typed character, or nothing when the character set has none.
// Printable ASCII maps to itself; control characters are not looked up here.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

void AppendUtf8(std::string& out, char32_t ch);
// CP437 text as the screen shows it, in UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace vx
