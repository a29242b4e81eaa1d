// Code page 437: the character set of every text this program shows, stores and prints.
// Conversion to and from Unicode happens at the edges (the terminal, text files, imports),
// through one table and one set of plain forms for characters the code page lacks.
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

// The CP437 text for a character: its byte, else its plain form where it has one (Ł "L",
// — "-", € "EUR", a combining accent ""); nothing when it has neither. Characters below 128
// are themselves.
std::optional<std::string> Cp437FormOf(char32_t ch);

// A plain form for a character Cp437FormOf has none for, from a caller that knows more.
using MorePlainForms = std::optional<std::string> (*)(char32_t ch);

// UTF-8 text as CP437: each character as Cp437FormOf has it, else as `more` has it, "?" where it
// has no form (counted in `unmapped`). Nothing when the bytes are not UTF-8 (shortest forms
// only, no surrogates).
std::optional<std::string> Utf8ToCp437(std::string_view utf8, size_t& unmapped, MorePlainForms more = nullptr);

// The letters of code page 437 at 0x80 to 0xA5 (Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù
// ÿ Ö Ü ¢ £ ¥ ₧ ƒ á í ó ú ñ Ñ) as a user types them without accents, in lower case; 0 where a
// byte is no accented letter (for finding and for file names).
inline constexpr char kCp437PlainLetters[] = "cueaaaaceeeiiiaae\0\0ooouuyou\0\0\0\0faiounn";
constexpr uint8_t kFirstAccentedLetter = 0x80;
constexpr uint8_t kLastAccentedLetter = 0xA5;
static_assert(sizeof kCp437PlainLetters - 1 == kLastAccentedLetter - kFirstAccentedLetter + 1);
constexpr char PlainLetterOf(uint8_t byte) {
  return byte >= kFirstAccentedLetter && byte <= kLastAccentedLetter ? kCp437PlainLetters[byte - kFirstAccentedLetter]
                                                                     : 0;
}

void AppendUtf8(std::string& out, char32_t ch);
// CP437 text as the screen shows it, in UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace vx
