/*
 * Checks through a table how TranslateTerminalKey turns a curses key, given as a function-key flag
 * and a code, into the program's key code. Plain bytes pass through or map to named keys, a
 * character with no code page byte and the mouse key give no key, and several curses function keys
 * share one result.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include "platform/terminal/terminal_device.h"

namespace vx {
namespace {

TEST(TerminalKeys, CursesKeysBecomeDosKeyCodes) {
  struct Case {
    bool function;
    unsigned ch;
    std::optional<KeyCode> expected;
  };
  // F12 gives the same code as F10, KEY_FIND the same as Home and KEY_SELECT the same as End. Both
  // 127 and KEY_BACKSPACE give Backspace, and both 13 and KEY_ENTER give Return.
  const Case cases[] = {
      {false, 'a', 'a'},
      {false, 13, key::kReturn},
      {false, 27, key::kEsc},
      {false, 3, 3},  // Ctrl-C is an ordinary key byte
      {false, 127, key::kBackspace},
      {false, 0xE9, 130},  // é typed as UTF-8
      {false, 0x20AC, std::nullopt},  // € has no CP437 byte
      {true, static_cast<unsigned>(KEY_F(1)), Extended(59)},
      {true, static_cast<unsigned>(KEY_F(10)), key::kF10},
      {true, static_cast<unsigned>(KEY_F(12)), key::kF10},  // the F10 alias
      {true, KEY_UP, key::kUp},
      {true, KEY_DOWN, key::kDown},
      {true, KEY_LEFT, key::kLeft},
      {true, KEY_RIGHT, key::kRight},
      {true, KEY_HOME, key::kHome},
      {true, KEY_FIND, key::kHome},  // ESC [ 1 ~
      {true, KEY_END, key::kEnd},
      {true, KEY_SELECT, key::kEnd},  // ESC [ 4 ~
      {true, KEY_PPAGE, key::kPgUp},
      {true, KEY_NPAGE, key::kPgDn},
      {true, KEY_IC, key::kIns},
      {true, KEY_DC, key::kDel},
      {true, KEY_BTAB, key::kShiftTab},
      {true, KEY_BACKSPACE, key::kBackspace},
      {true, KEY_ENTER, key::kReturn},
      {true, KEY_MOUSE, std::nullopt},
  };
  // The table has no case names, so each failure reports the input code.
  for (const Case& c : cases) EXPECT_EQ(TranslateTerminalKey(c.function, c.ch), c.expected) << c.ch;
}

}  // namespace
}  // namespace vx
