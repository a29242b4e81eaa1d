/*
 * Turns a Unicode character into program keys: an ASCII or CP437 character gives its one byte,
 * else a plain form from the code-page table, then the transliterator, gives one key per byte;
 * else none, marked LeftOut.
 */
#include "screen/typed_character.h"

#include <optional>
#include <string>

#include "host/cp437.h"
#include "host/transliteration.h"

namespace vx {

TypedCharacter KeysOfCharacter(char32_t ch) {
  if (ch < 0x80) return {{static_cast<KeyCode>(ch)}, TypedCharacter::Kind::Exact};
  if (const auto byte = UnicodeToCp437(ch)) return {{*byte}, TypedCharacter::Kind::Exact};
  std::optional<std::string> form = Cp437FormOf(ch);
  if (!form) form = TransliteratedForm(ch);
  if (!form) return {{}, TypedCharacter::Kind::LeftOut};
  TypedCharacter typed{{}, TypedCharacter::Kind::Plain};
  // Going through unsigned char makes high bytes keys 128-255 rather than negative.
  for (char c : *form) typed.keys.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  return typed;
}

}  // namespace vx
