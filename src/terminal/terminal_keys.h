// Keys as the terminal sends them, made the program's DOS key codes: the sequences curses is
// taught beyond what a terminal's description names, and the translation of what curses
// reports. No terminal is needed to translate, so the tests and the fuzzer take this alone.
#pragma once

#include <string>
#include <vector>

#include "screen/keys.h"

namespace vx {

// The key that does what F10 does, for desktop terminals that keep F10 for their own menu.
constexpr const char* kF10AliasName = "F12";

// What a key as curses reports it (`isFunctionKey`: a KEY_* code) gives the program: DOS key
// codes, none for keys it has no use for, several for a character CP437 lacks that has a plain
// form (€ types E, U, R; KeysOfCharacter). A typed character with no form at all is `refused`
// (the terminal beeps, and counts it), never dropped unnoticed.
struct TypedKeys {
  std::vector<KeyCode> keys;
  bool refused = false;
  bool operator==(const TypedKeys&) const = default;
};
TypedKeys TranslateTerminalKey(bool isFunctionKey, unsigned ch);
// Most terminals send Alt+key as Esc and the key: a character read right behind an Esc
// (within the Esc delay) that makes the pair an Alt key, which the program drops.
bool MakesAltKey(unsigned next);

// Teaches curses (after initscr and keypad) the sequences common terminals send for Home, End,
// the Ctrl and Shift keys and the function keys, keeping those the terminal's description
// binds. The hint row's note when the description names neither F10 nor its alias, "" else.
std::string TeachTerminalKeys();

}  // namespace vx
