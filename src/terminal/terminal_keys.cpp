#include "terminal/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "screen/typed_character.h"

namespace vx {
namespace {

// Ctrl with Home, End, PgUp and PgDn as xterm-like terminals send them, each with the curses
// code this program gives it (or the one the terminal description already gave it).
struct CtrlKey {
  const char* sequence;
  uint8_t scan;
  unsigned code;
};
CtrlKey gCtrlKeys[] = {{"\033[1;5H", key::kScanCtrlHome, KEY_MAX + 1},
                       {"\033[1;5F", key::kScanCtrlEnd, KEY_MAX + 2},
                       {"\033[5;5~", key::kScanCtrlPgUp, KEY_MAX + 3},
                       {"\033[6;5~", key::kScanCtrlPgDn, KEY_MAX + 4}};

// Function keys as terminals commonly send them, whatever their description says: xterm and
// its kin, rxvt, the Linux console, PuTTY's VT100+ mode. A sequence the description already
// binds keeps its meaning.
struct FunctionKeySequence {
  const char* sequence;
  int number;
};
constexpr FunctionKeySequence kCommonFunctionKeys[] = {
    {"\033OP", 1},   {"\033OQ", 2},    {"\033OR", 3},    {"\033OS", 4},    {"\033[11~", 1}, {"\033[12~", 2},
    {"\033[13~", 3}, {"\033[14~", 4},  {"\033[15~", 5},  {"\033[17~", 6},  {"\033[18~", 7}, {"\033[19~", 8},
    {"\033[20~", 9}, {"\033[21~", 10}, {"\033[23~", 11}, {"\033[24~", 12}, {"\033[[A", 1},  {"\033[[B", 2},
    {"\033[[C", 3},  {"\033[[D", 4},   {"\033[[E", 5},   {"\033OT", 5},    {"\033OU", 6},   {"\033OV", 7},
    {"\033OW", 8},   {"\033OX", 9},    {"\033OY", 10},   {"\033OZ", 11},   {"\033O[", 12},
};
// Shift with F1 to F10 as xterm sends them, for descriptions that do not name them (tmux's
// own, say); curses counts them on from F12, as xterm's description does.
constexpr FunctionKeySequence kShiftFunctionKeys[] = {
    {"\033[1;2P", 13},  {"\033[1;2Q", 14},  {"\033[1;2R", 15},  {"\033[1;2S", 16},  {"\033[15;2~", 17},
    {"\033[17;2~", 18}, {"\033[18;2~", 19}, {"\033[19;2~", 20}, {"\033[20;2~", 21}, {"\033[21;2~", 22},
};
// Only for a terminal whose description names no function key at all (ansi, say): schemes
// whose sequences other terminals send for other keys. A VT100's keypad row and the SCO
// console.
constexpr FunctionKeySequence kGuessedFunctionKeys[] = {
    {"\033Ot", 5}, {"\033Ou", 6}, {"\033Ov", 7}, {"\033Ol", 8},  {"\033Ow", 9},  {"\033Ox", 10},
    {"\033[M", 1}, {"\033[N", 2}, {"\033[O", 3}, {"\033[P", 4},  {"\033[Q", 5},  {"\033[R", 6},
    {"\033[S", 7}, {"\033[T", 8}, {"\033[U", 9}, {"\033[V", 10}, {"\033[W", 11}, {"\033[X", 12},
};

// Shift with the arrows, Home and End as xterm and its kin send them, for descriptions that
// do not name them.
struct ShiftedKey {
  const char* sequence;
  int code;
};
constexpr ShiftedKey kShiftedKeys[] = {{"\033[1;2A", KEY_SR},     {"\033[1;2B", KEY_SF},    {"\033[1;2D", KEY_SLEFT},
                                       {"\033[1;2C", KEY_SRIGHT}, {"\033[1;2H", KEY_SHOME}, {"\033[1;2F", KEY_SEND}};

void DefineShiftedKeys() {
  for (const ShiftedKey& k : kShiftedKeys)
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
}

// Whether the terminal's description names a sequence for function key `n`.
bool NamesFunctionKey(int n) {
  const std::string name = "kf" + std::to_string(n);
  const char* sequence = tigetstr(const_cast<char*>(name.c_str()));
  return sequence != nullptr && sequence != reinterpret_cast<char*>(-1) && *sequence != 0;
}

void DefineFunctionKeys(const FunctionKeySequence* from, const FunctionKeySequence* to) {
  for (const FunctionKeySequence* k = from; k != to; ++k)
    if (key_defined(k->sequence) == 0) define_key(k->sequence, KEY_F(k->number));
}

// The common sequences always; the guessed ones when the description names no function key.
// The hint row's note when it names neither F10 nor its alias, "" otherwise.
std::string ReadFunctionKeys() {
  DefineFunctionKeys(std::begin(kCommonFunctionKeys), std::end(kCommonFunctionKeys));
  DefineFunctionKeys(std::begin(kShiftFunctionKeys), std::end(kShiftFunctionKeys));
  DefineShiftedKeys();
  bool namesAny = false;
  for (int n = 1; n <= 12 && !namesAny; ++n) namesAny = NamesFunctionKey(n);
  if (!namesAny) DefineFunctionKeys(std::begin(kGuessedFunctionKeys), std::end(kGuessedFunctionKeys));
  if (NamesFunctionKey(10) || NamesFunctionKey(12)) return "";
  const char* term = std::getenv("TERM");
  return "No F10 key is known for TERM=" + std::string(term ? term : "").substr(0, 13) +
         ": if F10 and F12 fail, try TERM=xterm";
}

std::optional<KeyCode> TranslateFunctionKey(unsigned ch) {
  if (ch >= static_cast<unsigned>(KEY_F(1)) && ch <= static_cast<unsigned>(KEY_F(10)))
    return key::F(static_cast<int>(ch - KEY_F(0)));
  // F13 to F22 are Shift-F1 to Shift-F10 in the descriptions of xterm and its kin.
  if (ch >= static_cast<unsigned>(KEY_F(13)) && ch <= static_cast<unsigned>(KEY_F(22)))
    return key::ShiftF(static_cast<int>(ch - KEY_F(12)));
  for (const CtrlKey& k : gCtrlKeys)
    if (ch == k.code) return Extended(k.scan);
  switch (ch) {
    case KEY_F(12):
      return key::kF10;  // the F10 alias
    case KEY_UP:
      return key::kUp;
    case KEY_DOWN:
      return key::kDown;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return key::kHome;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return key::kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return key::kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return key::kPgDn;
    case KEY_IC:
      return key::kIns;
    case KEY_DC:
      return key::kDel;
    case KEY_BTAB:
      return key::kShiftTab;
    case KEY_SR:
      return key::kShiftUp;
    case KEY_SF:
      return key::kShiftDown;
    case KEY_SLEFT:
      return key::kShiftLeft;
    case KEY_SRIGHT:
      return key::kShiftRight;
    case KEY_SHOME:
      return key::kShiftHome;
    case KEY_SEND:
      return key::kShiftEnd;
    case KEY_BACKSPACE:
      return key::kBackspace;
    case KEY_ENTER:
      return key::kReturn;
    default:
      return std::nullopt;
  }
}

}  // namespace

TypedKeys TranslateTerminalKey(bool isFunctionKey, unsigned ch) {
  if (isFunctionKey) {
    if (auto k = TranslateFunctionKey(ch)) return {{*k}};
    return {};
  }
  // A NUL (Ctrl-Space) is no key: on the PC a 0 came only before the scan code of an
  // extended key, and here none follows it, so the screens would take the next key for one.
  if (ch == 0) return {};
  if (ch == 127) return {{key::kBackspace}};  // most terminals send DEL for Backspace
  if (ch < 128) return {{static_cast<KeyCode>(ch)}};
  TypedCharacter typed = KeysOfCharacter(static_cast<char32_t>(ch));
  return {std::move(typed.keys), typed.kind == TypedCharacter::Kind::LeftOut};
}

bool MakesAltKey(unsigned next) { return (next >= 32 && next < 127) || next >= 160; }

std::string TeachTerminalKeys() {
  // Home and End as some terminals send them raw.
  for (const char* seq : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) define_key(seq, KEY_HOME);
  for (const char* seq : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) define_key(seq, KEY_END);
  for (CtrlKey& k : gCtrlKeys) {
    const int known = key_defined(k.sequence);
    if (known > 0)
      k.code = static_cast<unsigned>(known);
    else
      define_key(k.sequence, static_cast<int>(k.code));
  }
  return ReadFunctionKeys();
}

}  // namespace vx
