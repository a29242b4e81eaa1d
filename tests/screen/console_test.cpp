/*
 * Drives a Console over a HeadlessDevice whose keys are scripted in advance with Type, Press and
 * Paste, then checks what each read returns. Extended keys come out of ReadKey in two steps.
 * Pasted Unicode becomes CP437 keys or plain substitutes, counted only as they are read. A read
 * with the script used up throws ScriptExhausted, and its message carries the screen. The CP437
 * tests check the code page conversion in both directions.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/cp437.h"
#include "screen/headless.h"

namespace vx {
namespace {

// ReadKey gives F10 as 0 and, on the next call, as the scan code 68; ReadKeyCode gives Return as
// one whole code.
TEST(Console, ExtendedKeysArriveAsZeroThenScanCode) {
  HeadlessDevice device;
  Console console(device);
  device.Type("a");
  device.Press({key::kF10, key::kReturn});
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed()) << "the scan code is still waiting";
  EXPECT_EQ(console.ReadKey(), 68);
  EXPECT_EQ(console.ReadKeyCode(), key::kReturn);
  EXPECT_FALSE(console.KeyPressed());
}

// A character CP437 lacks takes its plain form, the code page's table first, then ICU's
// transliterator; one with none is left out. The device counts both as their keys are read.
TEST(Console, TypedCharactersTakeTheirPlainFormAndAreCounted) {
  using Kind = TypedCharacter::Kind;
  struct Case {
    char32_t ch;
    std::vector<KeyCode> keys;
    Kind kind;
  };
  const Case cases[] = {
      {U'a', {'a'}, Kind::Exact},
      {U'\u00e9', {130}, Kind::Exact},  // é
      {U'\u20ac', {'E', 'U', 'R'}, Kind::Plain},
      {U'\u2013', {'-'}, Kind::Plain},  // € –, from the table
      {U'\u0416', {'Z'}, Kind::Plain},
      {U'\u1ec5', {'e'}, Kind::Plain},  // Ж ễ, from ICU
      {U'\u2192', {'-', '>'}, Kind::Plain},
      {U'\u0301', {}, Kind::Plain},  // →, a combining accent
      {U'\u2713', {}, Kind::LeftOut},
      {U'\U0001F600', {}, Kind::LeftOut},  // ✓, an emoji
  };
  for (const Case& c : cases) {
    const TypedCharacter typed = KeysOfCharacter(c.ch);
    EXPECT_EQ(typed.keys, c.keys) << static_cast<uint32_t>(c.ch);
    EXPECT_EQ(typed.kind, c.kind) << static_cast<uint32_t>(c.ch);
  }

  HeadlessDevice device;
  Console console(device);
  device.Paste(U"\u0416uk \u2713\u20ac\n");
  EXPECT_EQ(device.Substituted().plain, 0u) << "counted when read, not when pasted";
  std::vector<KeyCode> keys;
  while (device.KeysLeft() > 0) keys.push_back(console.ReadKeyCode());
  EXPECT_EQ(keys, (std::vector<KeyCode>{'Z', 'u', 'k', ' ', 'E', 'U', 'R', key::kReturn}));
  EXPECT_EQ(device.Substituted().plain, 2u);
  EXPECT_EQ(device.Substituted().leftOut, 1u);
}

// With nothing scripted, ReadKey throws instead of waiting, so a test that stalls ends with the
// screen in its message.
TEST(Console, WaitingWithTheScriptUsedUpFailsAtOnce) {
  HeadlessDevice device;
  Console console(device);
  console.screen().WriteAbs(1, 1, "Visible text", 0x0F);
  try {
    console.ReadKey();
    FAIL() << "no exception";
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("Visible text"), std::string::npos) << "the message shows the screen";
  }
}

// Low bytes map to their glyphs, not to control characters; byte 0 alone shows as a blank.
TEST(Cp437, GlyphsIncludingTheLowBytes) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {{0, U' '},   {1, U'☺'},   {7, U'•'},   {24, U'↑'},  {25, U'↓'},  {65, U'A'},  {127, U'⌂'},
                        {130, U'é'}, {176, U'░'}, {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {251, U'√'}, {254, U'■'}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, TypedCharactersConvertOrAreRefused) {
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'é'), 130);
  EXPECT_EQ(UnicodeToCp437(U'ñ'), 164);
  EXPECT_EQ(UnicodeToCp437(U'░'), 176);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt) << "no CP437 byte: ignored, not transliterated";
  // A typed control character gets no byte.
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), std::nullopt);
  // Every byte from 33 to 255 survives the trip to Unicode and back.
  for (int b = 32; b < 256; ++b) {
    if (b == 32) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

}  // namespace
}  // namespace vx
