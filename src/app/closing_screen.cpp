/*
 * Paints the farewell screen that stays on the terminal after the program ends. It shades the
 * background, draws a framed blank panel, and writes a fixed table of text rows, each centred
 * across the full width in its own attribute. It then parks the cursor and sets the program's flag
 * so this screen is left behind.
 */
#include "app/closing_screen.h"

#include <string>

#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

// One text row of the farewell screen: the screen row it stands on, the attribute it is written
// in, and the text. Its column is not stored but worked out from the text's length when drawn.
struct ClosingLine {
  int row;
  uint8_t attr;
  const char* text;
};

constexpr ClosingLine kLines[] = {
    {3, attr::kWhite, "Thank you for using VOCATIX, the Job-Search program."},
    {4, attr::kWhite, "Your next position is only a few letters away:"},
    {5, attr::kWhite, "select employers by region, by job function or both,"},
    {6, attr::kWhite, "print personalized letters, labels and envelopes,"},
    {7, attr::kWhite, "and keep your own list of employers up to date."},
    {8, attr::kWhite, "Repeat the same search for letters and labels, so they match."},
    {10, attr::kYellow, "The employer list is brought up to date by us periodically."},
    {11, attr::kYellow, "Ask for the Latest Edition with the ORDER form (Option 6)"},
    {12, attr::kYellow, "and receive the newest employer addresses at a low price."},
    {13, attr::kYellow, "Quote your reference number when you order."},
    {15, attr::kWhite, "VOCATIX (TM) Version 3.1 -- Copyright (C) 1992 Corvanta Software Inc."},
    {17, attr::kLightCyan, "Corvanta Software Inc., 1450 Lakeview Parkway, Suite 210"},
    {18, attr::kLightCyan, "Fairmont, OH 43999, U.S.A."},
    {20, attr::kYellow, "Orders: (555) 555-0142    Service: (555) 555-0143"},
    {21, attr::kWhite, "Fax: (555) 555-0144"},
    {22, attr::kWhite, "Good luck with your job search!"},
};

}  // namespace

void ShowClosingScreen(Program& program) {
  Screen& screen = program.screen();
  screen.SetTextAttr(0x07);
  screen.SetCursorShape(CursorShape::Normal);
  screen.Clear();
  screen.FillRect(Rect{1, 1, kColumns, 20}, kLightShade, 0x0B);
  screen.FillRect(Rect{1, 1, kColumns, 24}, kLightShade, 0x0B);
  screen.DrawFrame(Rect{3, 2, 78, 23}, screen.MapColour(attr::kFrame));
  // Blanks the inside of the frame, one cell in from each of its sides, so the shading shows only
  // around the panel.
  screen.FillRect(Rect{4, 3, 77, 22}, ' ', 0x07);
  for (const ClosingLine& line : kLines) {
    const auto length = static_cast<int>(std::char_traits<char>::length(line.text));
    // Centring spans column 1 to kColumns, the whole width rather than the panel, and uses the
    // text's length in characters.
    screen.WriteAbs(Screen::CentredColumn(1, kColumns, length), line.row, line.text, line.attr);
  }
  // Row 24 lies below the frame, which ends at row 23, so the cursor sits outside the panel.
  screen.SetCursor(1, 24);
  program.leaveScreenBehind = true;
}

}  // namespace vx
