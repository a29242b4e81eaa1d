// What every screen of the program shares: colours, the background pattern, message windows,
// the ways of waiting for keys, the beep and number formatting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace vx {

struct Program;

namespace attr {
constexpr uint8_t kWhite = 0x0F;        // messages and statements
constexpr uint8_t kYellow = 0x0E;       // instructions and key prompts
constexpr uint8_t kLightCyan = 0x0B;    // labels, explanations, the default text colour
constexpr uint8_t kBlinkYellow = 0x8E;  // a prompt that must not be missed
constexpr uint8_t kBlinkWhite = 0x8F;   // a running activity
constexpr uint8_t kLightGreen = 0x0A;
constexpr uint8_t kRed = 0x04;
constexpr uint8_t kFrame = 0x02;
constexpr uint8_t kHeader = 0x74;
}  // namespace attr

constexpr uint8_t kLightShade = 176;
constexpr Rect kStandardMessageWindow{5, 4, 75, 21};

// Frame set, colour mapping, default text colour and every colour group, for a colour or a
// monochrome display as the console reports it.
void SetUpColours(Program& program);

// Clears the whole screen with the light-shade background pattern.
void ClearWithBackground(Screen& screen);

// A framed message window (text 0x0F, frame 0x02, header 0x74) for the lifetime of a scope.
class MessageWindow {
 public:
  MessageWindow(Screen& screen, const Rect& outer, std::string header = "");
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

 private:
  Screen& screen_;
};

// Screen row 25 cleared, and a key hint centred on it in yellow.
void ShowKeyHint(Screen& screen, std::string_view hint);
// Screen row 25 back to the background pattern.
void ClearKeyHint(Screen& screen);

// Key waits. Each reads key bytes one at a time; an extended key is two bytes, each tested
// on its own. The cursor goes to the first cell inside the current window first, unless the
// wait is told to leave it where the screen put it (a job screen puts it in its corner).
void WaitForReturn(Console& console);
enum class WaitResult { Return, Esc, F10 };
enum class WaitCursor { WindowStart, WhereItIs };
WaitResult WaitForReturnOrEsc(Console& console, WaitCursor cursor = WaitCursor::WindowStart);
WaitResult WaitForReturnEscOrF10(Console& console);
// Y or N (either case), or Esc; any other key is ignored.
enum class Answer { Yes, No, Esc };
Answer WaitForYesNoOrEsc(Console& console);

// n tones of 1200 Hz for 100 ms, 50 ms apart; nothing for n <= 0.
void Beep(Console& console, int n);

// The shortest decimal text of a number: 5 -> "5", 2.5 -> "2.5".
std::string FormatNumber(double x);

}  // namespace vx
