#include "screen/console.h"

#include <gtest/gtest.h>

#include "host/cp437.h"
#include "screen/headless.h"

namespace vx {
namespace {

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
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), std::nullopt);
  for (int b = 32; b < 256; ++b) {
    if (b == 32) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

}  // namespace
}  // namespace vx
