// Vertical pull-down menus, the one kind of choice menu every screen of the program uses.
//
// A menu is built at a frame corner with a width and height; it widens so that the right
// frame column is at least left + longest item + 3, and grows so that the bottom frame row is
// at least top + last item row + 1. Items sit at given rows inside the menu (row 1 = the first
// row inside the frame, as in every window), their text two columns right of the left frame edge. Disabled items are
// drawn in their own colour and the highlight never stops on them.
//
// Keys: Up/Down (and Home/End) move the highlight, Return chooses the highlighted item, an
// item's selection character (either case) chooses that item at once, Esc leaves without a
// choice. The menu stays on screen after Choose() until Remove().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/console.h"

namespace vx {

struct MenuChoice {
  bool chosen = false;  // false when left with Esc
  int key = 0;          // the chosen item's key, or after Esc the highlighted item's key
};

class PullDownMenu {
 public:
  PullDownMenu(Console& console, int left, int top, int width, int height, std::string header,
               const MenuColours& colours);
  ~PullDownMenu();
  PullDownMenu(const PullDownMenu&) = delete;
  PullDownMenu& operator=(const PullDownMenu&) = delete;

  // The selection character is the text's first character.
  void AddItem(int row, std::string text, int key, bool disabled = false);

  Rect Frame() const { return frame_; }
  void SetHighlight(int key);  // a disabled or unknown key moves on to the next usable item
  int Highlighted() const;     // key of the highlighted item, 0 when there is none

  void Show();  // draws the menu (saving what lies beneath) unless it is shown already
  MenuChoice Choose();
  void Remove();  // restores what lay beneath; nothing when not shown
  bool Shown() const { return shown_; }

 private:
  struct Item {
    int row;
    std::string text;
    uint8_t selectionChar;
    int key;
    bool disabled;
  };

  void DrawItem(size_t index);
  void MoveHighlight(int step);

  Console& console_;
  Rect frame_;
  std::string header_;
  MenuColours colours_;
  std::vector<Item> items_;
  size_t highlight_ = 0;
  bool shown_ = false;
};

}  // namespace vx
