/*
 * Converts between CP437 bytes and Unicode. kGlyphs gives each byte its screen glyph, and
 * ReverseTable, built once from it, gives the way back for bytes 32-255. Characters the code page
 * lacks go to PlainFormOf, which searches kPlainForms first and then falls back on one-letter
 * strings for the Latin-1 and Latin Extended-A letters. Utf8ToCp437 decodes with NextUtf8 and
 * sends each character through Cp437FormOf, while Cp437ToUtf8 goes the other way through
 * AppendUtf8.
 */
#include "host/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>

namespace vx {
namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // Going from 255 down to 32, a glyph at two bytes would end with the lower one. Bytes 0-31 are
    // left out, so the bullet • at byte 7 has no byte back, and Cp437FormOf gives it "*" from
    // kPlainForms instead.
    for (int b = 255; b >= 32; --b) t[kGlyphs[b]] = static_cast<uint8_t>(b);
    return t;
  }();
  return table;
}

// Plain forms of the characters CP437 lacks: the letters of the Latin alphabets without their
// accents, typographic punctuation as typed on a plain keyboard. The code page's own
// characters never come here.
constexpr std::string_view kLatin1Letters =  // U+00C0 to U+00FF
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kLatinExtendedA =  // U+0100 to U+017F
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

struct PlainForm {
  char32_t ch;
  std::string_view plain;
};
// In code-point order, for the binary search.
constexpr PlainForm kPlainForms[] = {
    {U'¦', "|"},      {U'¨', "\""}, {U'©', "(C)"}, {U'\u00AD', "-"}, {U'®', "(R)"}, {U'¯', "-"},      {U'³', "3"},
    {U'´', "'"},      {U'¸', ","},  {U'¹', "1"},   {U'¾', "3/4"},    {U'×', "x"},   {U'Þ', "TH"},     {U'þ', "th"},
    {U'Ĳ', "IJ"},     {U'ĳ', "ij"}, {U'ŉ', "'n"},  {U'Œ', "OE"},     {U'œ', "oe"},  {U'Ș', "S"},      {U'ș', "s"},
    {U'Ț', "T"},      {U'ț', "t"},  {U'ʼ', "'"},   {U'ˆ', "^"},      {U'˜', "~"},   {U'\u2002', " "}, {U'\u2003', " "},
    {U'\u2009', " "}, {U'‐', "-"},  {U'‑', "-"},   {U'‒', "-"},      {U'–', "-"},   {U'—', "-"},      {U'―', "-"},
    {U'‘', "'"},      {U'’', "'"},  {U'‚', "'"},   {U'‛', "'"},      {U'“', "\""},  {U'”', "\""},     {U'„', "\""},
    {U'‟', "\""},     {U'†', "+"},  {U'•', "*"},   {U'…', "..."},    {U'′', "'"},   {U'″', "\""},     {U'‹', "<"},
    {U'›', ">"},      {U'⁄', "/"},  {U'€', "EUR"}, {U'№', "No"},     {U'™', "TM"},  {U'−', "-"},
};

std::optional<std::string_view> PlainFormOf(char32_t ch) {
  const auto* end = std::end(kPlainForms);
  // The binary search needs kPlainForms sorted by code point. The table is tried before the range
  // strings, so Œ (U+0152) gives "OE", not one letter from kLatinExtendedA.
  const auto* it =
      std::lower_bound(std::begin(kPlainForms), end, ch, [](const PlainForm& f, char32_t c) { return f.ch < c; });
  if (it != end && it->ch == ch) return it->plain;
  if (ch >= 0xC0 && ch <= 0xFF) return kLatin1Letters.substr(ch - 0xC0, 1);
  if (ch >= 0x100 && ch <= 0x17F) return kLatinExtendedA.substr(ch - 0x100, 1);
  // Combining accents map to the empty string, so "e" followed by U+0301 becomes plain "e".
  if (ch >= 0x300 && ch <= 0x36F) return std::string_view();  // a combining accent
  return std::nullopt;
}

// The next character of UTF-8 text at `i`, moving past it; nothing when the bytes there are
// not UTF-8.
std::optional<char32_t> NextUtf8(std::string_view utf8, size_t& i) {
  const auto b = static_cast<unsigned char>(utf8[i]);
  // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
  // two, 11110xxx three. A stray continuation byte, or 0xF8 and above, gives -1.
  const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  // Every continuation byte must lie before the end, so a sequence cut off at the end of the text
  // makes the whole text fail.
  if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) return std::nullopt;
  char32_t ch = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Example: C3 A9 starts from 0x03, then (0x03 << 6) | 0x29 = 0xE9, é.
    ch = (ch << 6) | (next & 0x3F);
  }
  // The shortest form only (an overlong C0 AF is no "/"), and no surrogates.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kLeast[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  i += 1 + static_cast<size_t>(extra);
  return ch;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  // Control characters below 0x20 get nothing, since the reverse table holds no bytes under 32.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  if (ch < 0x20) return std::nullopt;
  const auto& table = ReverseTable();
  auto it = table.find(ch);
  if (it == table.end() || it->second == 0x20) return std::nullopt;
  return it->second;
}

std::optional<std::string> Cp437FormOf(char32_t ch) {
  // Unlike UnicodeToCp437, every character below 128, controls included, comes back as its own
  // byte.
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (auto byte = UnicodeToCp437(ch)) return std::string(1, static_cast<char>(*byte));
  if (auto plain = PlainFormOf(ch)) return std::string(*plain);
  return std::nullopt;
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8, size_t& unmapped, MorePlainForms more) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // most text: the same byte, nothing to look up
      out.push_back(utf8[i++]);
      continue;
    }
    // A malformed sequence ends the conversion with nothing, dropping what was already converted.
    const auto ch = NextUtf8(utf8, i);
    if (!ch) return std::nullopt;
    // `more` is asked only for characters with neither a byte nor a plain form. `unmapped` is
    // added to and never reset, so a caller can total several calls.
    if (auto form = Cp437FormOf(*ch)) {
      out += *form;
    } else if (auto other = more ? more(*ch) : std::nullopt) {
      out += *other;
    } else {
      out += '?';
      ++unmapped;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // One, two or three bytes, enough for every glyph in kGlyphs, since all lie below U+10000: ░
  // U+2591 becomes E2 96 91.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Each byte becomes one to three UTF-8 bytes, so byte 0 comes out as a blank, not a NUL.
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace vx
