// Plain forms beyond the code page's own table: ICU's transliterator, for a character typed
// or pasted that neither CP437 nor Cp437FormOf knows (Ж "Z", ễ "e", ﬁ "fi", → "->").
#pragma once

#include <optional>
#include <string>

namespace vx {

// The character in printable ASCII as ICU's Any-Latin and Latin-ASCII transliterations give
// it; nothing when they give none (a symbol without letters, an emoji, a control character).
// The transliterator is made at the first call (a tenth of a second) and kept.
std::optional<std::string> TransliteratedForm(char32_t ch);

// A letter of the Latin script that the code page's table lacks (ễ, ư, ơ, ǎ) as that
// transliteration gives it: the letter without its marks, as the table has Ł as L. Nothing for
// any other character: a name in another script has no one plain form its reader would agree
// on (Жуков as Zhukov or Zukov), so an import leaves it to be written by hand.
std::optional<std::string> LatinPlainForm(char32_t ch);

}  // namespace vx
