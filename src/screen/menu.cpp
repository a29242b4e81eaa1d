/*
 * Shows a framed pull-down menu and lets the user pick an item with the arrows or by its first
 * letter. AddItem grows the frame to fit and keeps the highlight off disabled items. Show opens a
 * window and draws every item; Choose loops over keys until Return, a letter or Esc; Remove, also
 * called on destruction, closes the window.
 */
#include "screen/menu.h"

#include <algorithm>
#include <cctype>

namespace vx {

PullDownMenu::PullDownMenu(Console& console, int left, int top, int width, int height, std::string header,
                           const MenuColours& colours)
    : console_(console),
      frame_{left, top, left + width - 1, top + height - 1},
      header_(std::move(header)),
      colours_(colours) {}

PullDownMenu::~PullDownMenu() { Remove(); }

void PullDownMenu::AddItem(int row, std::string text, int key, bool disabled) {
  // An item's selection letter is its first character; an empty text has none.
  const uint8_t selection = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
  // The frame grows to hold the text plus border and margin, and down to the item's row; it never
  // shrinks.
  frame_.right = std::max(frame_.right, frame_.left + static_cast<int>(text.size()) + 3);
  frame_.bottom = std::max(frame_.bottom, frame_.top + row + 1);
  items_.push_back(Item{row, std::move(text), selection, key, disabled});
  if (items_[highlight_].disabled) MoveHighlight(+1);
}

void PullDownMenu::SetHighlight(int key) {
  auto it = std::find_if(items_.begin(), items_.end(), [key](const Item& i) { return i.key == key; });
  const size_t old = highlight_;
  // An unknown key falls back to the first item, and a disabled item passes the highlight on to
  // the next enabled one.
  highlight_ = it == items_.end() ? 0 : static_cast<size_t>(it - items_.begin());
  if (!items_.empty() && items_[highlight_].disabled) MoveHighlight(+1);
  if (shown_) {
    DrawItem(old);
    DrawItem(highlight_);
  }
}

int PullDownMenu::Highlighted() const {
  // 0 means no choice, and Choose refuses Return on it.
  if (items_.empty() || items_[highlight_].disabled) return 0;
  return items_[highlight_].key;
}

void PullDownMenu::MoveHighlight(int step) {
  const size_t n = items_.size();
  if (n == 0) return;
  for (size_t tries = 0; tries < n; ++tries) {
    // A step of -1 becomes a huge size_t and wraps in unsigned arithmetic: with 4 items, highlight
    // 0 gives 3. When every item is disabled, the highlight ends where it began.
    highlight_ = (highlight_ + n + static_cast<size_t>(step)) % n;
    if (!items_[highlight_].disabled) return;
  }
}

void PullDownMenu::DrawItem(size_t index) {
  if (index >= items_.size()) return;
  Screen& screen = console_.screen();
  const Item& item = items_[index];
  const int col = frame_.left + 2;
  const int row = frame_.top + item.row;
  if (item.disabled) {
    screen.WriteDirect(col, row, item.text, colours_.disabled);
  } else if (index == highlight_) {
    screen.WriteDirect(col, row, item.text, colours_.highlight);
  } else {
    screen.WriteDirect(col, row, item.text, colours_.items);
    // Only an enabled, unhighlighted item shows its selection letter in its own colour.
    const size_t at = item.text.find(static_cast<char>(item.selectionChar));
    if (at != std::string::npos) screen.SetAttrDirect(col + static_cast<int>(at), row, 1, colours_.selectionChar);
  }
}

void PullDownMenu::Show() {
  if (shown_) return;
  Screen& screen = console_.screen();
  screen.OpenWindow(frame_, WindowStyle{true, colours_.items, colours_.frame, colours_.header, ""});
  // The window draws its frame through the colour mapping; menu colours are stored mapped
  // already, so the frame and header are drawn again exactly as given.
  screen.DrawFrame(frame_, colours_.frame);
  screen.FillRect(screen.Inside(), ' ', colours_.items);
  if (!header_.empty()) {
    const int start = Screen::CentredColumn(frame_.left + 1, frame_.right - 1, static_cast<int>(header_.size()));
    screen.WriteDirect(start, frame_.top, header_, colours_.header);
  }
  shown_ = true;
  for (size_t i = 0; i < items_.size(); ++i) DrawItem(i);
}

MenuChoice PullDownMenu::Choose() {
  Show();
  while (true) {
    const KeyCode key = console_.ReadKeyCode();
    const size_t old = highlight_;
    // Esc still reports the highlighted key, paired with false for "not chosen".
    if (key == key::kEsc) return MenuChoice{false, Highlighted()};
    if (key == key::kReturn && Highlighted() != 0) return MenuChoice{true, Highlighted()};
    if (key == key::kUp || key == key::kShiftTab) {
      MoveHighlight(-1);
    } else if (key == key::kDown || key == key::kTab) {
      MoveHighlight(+1);
    } else if ((key == key::kHome || key == key::kEnd) && !items_.empty()) {
      // Home starts from the last item and steps forward, wrapping to the first enabled one; End
      // starts from the first and steps back to the last enabled one.
      highlight_ = key == key::kHome ? items_.size() - 1 : 0;
      MoveHighlight(key == key::kHome ? +1 : -1);
    } else if (!IsExtended(key)) {
      // A letter at once chooses the first enabled item with that selection letter, in either
      // case; a letter that matches none does nothing.
      const int typed = std::toupper(static_cast<unsigned char>(key));
      for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].disabled && std::toupper(items_[i].selectionChar) == typed) {
          highlight_ = i;
          DrawItem(old);
          DrawItem(highlight_);
          return MenuChoice{true, items_[i].key};
        }
      }
    }
    // Both the old and the new highlight are redrawn after each key, whether or not the highlight
    // moved.
    DrawItem(old);
    DrawItem(highlight_);
  }
}

void PullDownMenu::Remove() {
  if (!shown_) return;
  console_.screen().CloseWindow();
  shown_ = false;
}

}  // namespace vx
