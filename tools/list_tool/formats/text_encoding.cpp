/*
 * Maps an encoding's name to the enum and re-encodes Latin-1 or code page 1252 bytes as UTF-8, one
 * byte to one code point; UTF-8 input is copied unchanged.
 */
#include "list_tool/formats/text_encoding.h"

#include "host/cp437.h"

namespace vx::list_tool {
namespace {

// Code page 1252 at 0x80-0x9F, where it differs from Latin-1; 0xFFFD where it has no character.
constexpr char32_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
  std::string plain;
  // Dashes and underscores are dropped and ASCII is lowered, so "ISO_8859-1" and "Windows-1252"
  // match the plain names below.
  for (char c : name)
    if (c != '-' && c != '_') plain.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  if (plain == "utf8") return Encoding::Utf8;
  if (plain == "latin1" || plain == "iso88591") return Encoding::Latin1;
  if (plain == "cp1252" || plain == "windows1252") return Encoding::Cp1252;
  return std::nullopt;
}

std::string ToUtf8(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::Utf8) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII bytes are alike in all three; 0x80-0x9F under 1252 come from the table; any other byte
    // is its own Latin-1 code point, 0xE9 as U+00E9.
    if (byte < 0x80)
      out.push_back(c);
    else if (encoding == Encoding::Cp1252 && byte < 0xA0)
      AppendUtf8(out, kCp1252High[byte - 0x80]);
    else
      AppendUtf8(out, byte);
  }
  return out;
}

}  // namespace vx::list_tool
