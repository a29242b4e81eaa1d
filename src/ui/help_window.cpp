/*
 * Turns a screen's help page into scrolling lines and shows them in a framed window until Esc or
 * Return. HelpLines flattens the page once. ShowHelpWindow then redraws the visible slice after
 * every key. On every way out, MessageWindow and KeptCursor are destroyed in reverse order, so the
 * window closes and then the cursor gets back its shape and place. HelpScope installs the window
 * as the console's help for a scope and puts back the previous help when the scope ends.
 */
#include "ui/help_window.h"

#include <algorithm>
#include <cctype>

#include "ui/conventions.h"
#include "ui/program.h"
#include "ui/wrapped_text.h"

namespace vx {
namespace {

constexpr Rect kHelpWindow{4, 2, 77, 24};  // inside: columns 5-76, rows 3-23
constexpr int kBodyRows = 19;              // window rows 1-19; row 21 names the keys of the window
constexpr int kKeyColumn = 2;
constexpr int kTextColumn = 26;
constexpr size_t kTextWidth = 46;

// Keeps the cursor's shape and place across the window.
struct KeptCursor {
  Screen& screen;
  // Members initialise in declaration order, so screen is bound before shape, col and row are read
  // from it.
  CursorShape shape = screen.GetCursorShape();
  int col = screen.CursorCol(), row = screen.CursorRow();
  ~KeptCursor() {
    screen.SetCursorShape(shape);
    screen.SetCursor(col, row);
  }
};

}  // namespace

std::vector<HelpKey> HelpLines(const HelpPage& page) {
  std::vector<HelpKey> lines;
  for (const std::string& line : page.about) lines.push_back({"", line});
  // The blank separator comes only when there is about text.
  if (!page.about.empty()) lines.push_back({"", ""});
  for (const HelpKey& key : page.keys) {
    const std::vector<std::string> text = WrappedText(key.does, kTextWidth);
    // The key name goes only on the first wrapped line; the lines that continue its text leave the
    // key column empty.
    for (size_t i = 0; i < text.size(); ++i) lines.push_back({i == 0 ? key.keys : "", text[i]});
  }
  return lines;
}

void ShowHelpWindow(Program& program, const HelpPage& page, const std::vector<HelpAction>& actions) {
  Screen& screen = program.screen();
  const KeptCursor cursor{screen};
  MessageWindow window(screen, kHelpWindow, " " + page.title + " ");
  screen.SetCursorShape(CursorShape::Hidden);
  const std::vector<HelpKey> lines = HelpLines(page);
  // The highest top row: 25 lines with 19 body rows give 6. Nineteen lines or fewer give 0, and
  // then the hint names no scroll keys.
  const int last = std::max(0, static_cast<int>(lines.size()) - kBodyRows);
  std::string hint = last > 0 ? "\x18\x19 PgUp PgDn scroll   Esc closes" : "Esc closes";
  for (const HelpAction& action : actions) hint += "   " + action.hint;
  int top = 0;
  while (true) {
    screen.ClearWindow();
    for (int row = 0; row < kBodyRows && top + row < static_cast<int>(lines.size()); ++row) {
      const size_t index = static_cast<size_t>(top + row);
      const HelpKey& line = lines[index];
      // About lines are the first page.about.size() entries, so the index alone tells them from
      // key lines.
      if (index < page.about.size()) {
        screen.WriteAt(kKeyColumn, row + 1, line.does, attr::kLightCyan);
        continue;
      }
      screen.WriteAt(kKeyColumn, row + 1, line.keys, attr::kYellow);
      screen.WriteAt(kTextColumn, row + 1, line.does, attr::kWhite);
    }
    if (top > 0) screen.WriteAt(kHelpWindow.Width() - 3, 1, "\x18", attr::kYellow);
    if (top < last) screen.WriteAt(kHelpWindow.Width() - 3, kBodyRows, "\x19", attr::kYellow);
    screen.WriteCentred(kBodyRows + 2, hint, attr::kYellow);
    screen.SetCursor(1, kRows);
    const KeyCode key = program.console.ReadKeyCode();
    if (key == key::kEsc || key == key::kReturn) return;
    if (key == key::kUp) top = std::max(0, top - 1);
    if (key == key::kDown) top = std::min(last, top + 1);
    // A page moves one row less than the body height, so the last line of the old view stays in
    // sight.
    if (key == key::kPgUp) top = std::max(0, top - (kBodyRows - 1));
    if (key == key::kPgDn) top = std::min(last, top + (kBodyRows - 1));
    if (key == key::kHome) top = 0;
    if (key == key::kEnd) top = last;
    for (const HelpAction& action : actions)
      if (key == action.key || (!IsExtended(key) && key < 128 && std::toupper(key) == action.key)) action.act();
  }
}

HelpScope::HelpScope(Program& program, const HelpPage& page, std::vector<HelpAction> actions) : program_(program) {
  // The lambda holds references to program and page, so the page must outlive this scope. The
  // actions are moved into the lambda.
  previous_ = program.console.SetHelp(
      [&program, &page, actions = std::move(actions)] { ShowHelpWindow(program, page, actions); });
}

HelpScope::~HelpScope() { program_.console.SetHelp(std::move(previous_)); }

}  // namespace vx
