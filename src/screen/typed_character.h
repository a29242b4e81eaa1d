// A character typed at the keyboard or pasted into the terminal, as the program's keys: its
// CP437 byte, else the keys of its plain form (€ "EUR", Ж "Z": the code page's table first,
// then ICU's transliterator), else none. Both console devices take characters this way.
#pragma once

#include <cstddef>
#include <vector>

#include "screen/keys.h"

namespace vx {

struct TypedCharacter {
  enum class Kind {
    Exact,    // CP437 has it
    Plain,    // given its plain form (a combining accent's is no key at all)
    LeftOut,  // it has none: no key
  };
  std::vector<KeyCode> keys;
  Kind kind = Kind::Exact;
};

// For a character that is not a control character of ASCII (those are keys of their own).
TypedCharacter KeysOfCharacter(char32_t ch);

// Characters typed or pasted that CP437 lacks, counted by the console device.
struct Substitutions {
  size_t plain = 0;    // given their plain form
  size_t leftOut = 0;  // left out for want of one
  bool operator==(const Substitutions&) const = default;
};

}  // namespace vx
