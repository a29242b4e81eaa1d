/*
 * Sets up the look every screen shares and the small key-waiting helpers the screens call.
 * SetUpColours is meant to run once the console can tell whether the display is monochrome,
 * because every colour group is picked from that answer and then passed through the screen's
 * colour mapping. Each key wait loops on the console until it reads an accepted key and ignores
 * all others. MessageWindow opens a window when it is built and closes it when it is destroyed, so
 * message windows nest with scopes.
 */
#include "ui/conventions.h"

#include <cstdio>

#include "ui/program.h"

namespace vx {

void SetUpColours(Program& program) {
  Screen& screen = program.screen();
  screen.SetFrameSet(FrameSet{219, 219, 219, 219, 223, 220, 219, 219});
  // Mapping is switched on before the picks below, each of which goes through MapColour.
  screen.SetColourMapping(true);
  screen.SetTextAttr(attr::kLightCyan);

  const bool mono = screen.Monochrome();
  // Each group colour takes its first value on a colour display and its second on a monochrome
  // one.
  auto pick = [&](uint8_t colour, uint8_t monochrome) { return screen.MapColour(mono ? monochrome : colour); };

  MenuColours& menu = program.colours.menu;
  menu.frame = pick(0x02, 0x07);
  menu.header = pick(0x74, 0x70);
  menu.items = pick(0x0B, 0x07);
  menu.highlight = pick(0x1E, 0x70);
  menu.selectionChar = pick(0x0E, 0x07);
  menu.helpLine = pick(0x03, 0x07);
  menu.disabled = pick(0x03, 0x8E);
  menu.shadow = pick(0x78, 0x70);

  PickColours list;
  list.window = pick(0x0B, 0x07);
  list.frame = pick(0x02, 0x07);
  list.header = pick(0x74, 0x70);
  list.highlight = pick(0x1E, 0x70);
  list.alternate = pick(0x03, 0x07);
  list.alternateHighlight = pick(0x1E, 0x07);
  // The pick list and the directory list share one set of colours; the struct is assigned to both.
  program.colours.pick = list;
  program.colours.directory = list;

  EntryColours& entry = program.colours.entry;
  // The reset also clears any prompt and field colours left by an earlier call, so a monochrome
  // display keeps the defaults for them.
  entry = EntryColours{};  // on a monochrome display only the edited field is set
  if (!mono) {
    entry.prompt = pick(0x0F, 0);
    entry.field = pick(0x0B, 0);
  }
  entry.editing = pick(0x1E, 0x70);

  // Only F10 ends a form as done.
  program.formDoneKeys = {key::kF10};
}

void ClearWithBackground(Screen& screen) {
  screen.SetFillChar(kLightShade);
  screen.Clear();
}

MessageWindow::MessageWindow(Screen& screen, const Rect& outer, std::string header) : screen_(screen) {
  screen_.OpenWindow(outer, WindowStyle{true, attr::kWhite, attr::kFrame, attr::kHeader, std::move(header)});
}

MessageWindow::~MessageWindow() { screen_.CloseWindow(); }

void ShowKeyHint(Screen& screen, std::string_view hint) {
  screen.FillRect(Rect{1, 25, kColumns, 25}, ' ', screen.TextAttr());
  screen.WriteAbs(Screen::CentredColumn(1, kColumns, static_cast<int>(hint.size())), 25, hint, attr::kYellow);
}

void ClearKeyHint(Screen& screen) { screen.FillRect(Rect{1, 25, kColumns, 25}, kLightShade, screen.TextAttr()); }

void WaitForReturn(Console& console) {
  console.screen().GotoWindowStart();
  while (console.ReadKey() != key::kReturn) {
  }
}

WaitResult WaitForReturnOrEsc(Console& console, WaitCursor cursor) {
  if (cursor == WaitCursor::WindowStart) console.screen().GotoWindowStart();
  while (true) {
    const uint8_t k = console.ReadKey();
    if (k == key::kReturn) return WaitResult::Return;
    if (k == key::kEsc) return WaitResult::Esc;
  }
}

Answer WaitForYesNoOrEsc(Console& console) {
  console.screen().GotoWindowStart();
  while (true) {
    const KeyCode k = console.ReadKeyCode();
    if (k == 'Y' || k == 'y') return Answer::Yes;
    if (k == 'N' || k == 'n') return Answer::No;
    if (k == key::kEsc) return Answer::Esc;
  }
}

WaitResult WaitForReturnEscOrF10(Console& console) {
  console.screen().GotoWindowStart();
  while (true) {
    const uint8_t k = console.ReadKey();
    if (k == key::kReturn) return WaitResult::Return;
    if (k == key::kEsc) return WaitResult::Esc;
    // A 0 byte starts an extended key, so the next byte is read at once as its scan code and is
    // not taken for a plain key. Any extended key other than F10 is dropped whole.
    if (k == 0 && console.ReadKey() == key::kScanF10) return WaitResult::F10;
  }
}

void Beep(Console& console, int n) {
  for (int i = 0; i < n; ++i) {
    // The pause comes only between tones, so n tones take n*100 + (n-1)*50 ms: 3 tones take 400
    // ms.
    if (i > 0) console.device().Pause(50);
    console.device().Tone(1200, 100);
  }
}

std::string FormatNumber(double x) {
  char buffer[64];
  // Fixed notation with ten decimals, right-aligned in 20 columns: 2.5 prints as 8 spaces and then
  // 2.5000000000. Digits past the tenth decimal are rounded away.
  std::snprintf(buffer, sizeof buffer, "%20.10f", x);
  std::string text(buffer);
  text.erase(0, text.find_first_not_of(' '));
  // Trailing zeros are cut only when a point is present, so the zeros of a whole number are never
  // lost: 5 gives 5.0000000000, then "5.", then "5".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace vx
