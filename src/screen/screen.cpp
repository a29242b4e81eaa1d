/*
 * Holds the 80x25 cells in row-major order and a stack of open windows, each with a copy of the
 * cells beneath its outer rectangle. Drawing calls write cells and bump generation_; OpenWindow
 * pushes that copy, draws frame and header and clears the inside, and CloseWindow copies the cells
 * back and pops. Window-relative calls go through Inside(), so they target the most recently
 * opened window, or the whole screen when none is open.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cassert>

namespace vx {

Screen::Screen() { cells_.fill(Cell{}); }

const Cell& Screen::At(int col, int row) const {
  assert(col >= 1 && col <= kColumns && row >= 1 && row <= kRows);
  return cells_[(row - 1) * kColumns + (col - 1)];
}

Cell& Screen::MutableAt(int col, int row) { return cells_[(row - 1) * kColumns + (col - 1)]; }

std::string Screen::TextAt(int col, int row, int length) const {
  std::string text;
  // Stops at the right edge, so the text may be shorter than length.
  for (int c = col; c < col + length && c <= kColumns; ++c) text.push_back(static_cast<char>(At(c, row).ch));
  return text;
}

std::string Screen::RowText(int row) const { return TextAt(1, row, kColumns); }

std::string Screen::Dump() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const uint8_t ch = At(col, row).ch;
      // Zero bytes show as blanks and other control or high bytes as '#', keeping the dump plain
      // ASCII.
      text.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : (ch == 0 ? ' ' : '#'));
    }
    text.push_back('\n');
  }
  return text;
}

uint8_t Screen::MapColour(uint8_t attr) const {
  if (!monochrome_ || !colourMapping_) return attr;
  const int background = (attr >> 4) & 7;
  const int foreground = attr & 0x0F;
  // With mapping on for monochrome, a black background and black on light grey pass unchanged;
  // anything else becomes 0x70 keeping only the blink bit, e.g. 0x1E gives 0x70 and 0x9E gives
  // 0xF0.
  if (background == 0) return attr;
  if (background == 7 && foreground == 0) return attr;
  return static_cast<uint8_t>((attr & 0x80) | 0x70);
}

void Screen::Put(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
  MutableAt(col, row) = Cell{ch, attr};
  ++generation_;
}

void Screen::WriteDirect(int col, int row, std::string_view text, uint8_t attr) {
  if (row < 1 || row > kRows) return;
  // Clip the run to the row once, then fill the cells.
  int first = 0;
  // A run starting left of column 1 loses its leading characters: at col -2, text[3] lands on
  // column 1.
  if (col < 1) first = 1 - col;
  // last is one past the final index that fits: col 78 with 5 characters gives 3.
  const int last = std::min(static_cast<int>(text.size()), kColumns - col + 1);
  if (first >= last) return;
  Cell* cells = &MutableAt(col + first, row);
  for (int i = first; i < last; ++i) *cells++ = Cell{static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr};
  ++generation_;
}

void Screen::WriteAbs(int col, int row, std::string_view text, uint8_t attr) {
  WriteDirect(col, row, text, MapColour(attr));
}

void Screen::SetAttrDirect(int col, int row, int count, uint8_t attr) {
  for (int c = col; c < col + count; ++c) {
    if (c < 1 || c > kColumns || row < 1 || row > kRows) continue;
    MutableAt(c, row).attr = attr;
  }
  ++generation_;
}

void Screen::FillRect(const Rect& area, uint8_t ch, uint8_t attr) {
  for (int row = area.top; row <= area.bottom; ++row)
    for (int col = area.left; col <= area.right; ++col) Put(col, row, ch, attr);
}

void Screen::DrawFrame(const Rect& a, uint8_t attr) {
  for (int col = a.left + 1; col < a.right; ++col) {
    Put(col, a.top, frames_.top, attr);
    Put(col, a.bottom, frames_.bottom, attr);
  }
  for (int row = a.top + 1; row < a.bottom; ++row) {
    Put(a.left, row, frames_.left, attr);
    Put(a.right, row, frames_.right, attr);
  }
  Put(a.left, a.top, frames_.upperLeft, attr);
  Put(a.right, a.top, frames_.upperRight, attr);
  Put(a.left, a.bottom, frames_.lowerLeft, attr);
  Put(a.right, a.bottom, frames_.lowerRight, attr);
}

void Screen::Clear() {
  // A default Rect spans the whole screen; the fill character lasts for this one clear.
  FillRect(Rect{}, fillChar_, textAttr_);
  fillChar_ = ' ';
}

void Screen::OpenWindow(const Rect& outer, const WindowStyle& style) {
  SavedWindow saved{outer, style, {}};
  saved.beneath.reserve(static_cast<size_t>(outer.Width() * outer.Height()));
  // The frame cells are saved too, and off-screen cells as default cells, so the vector lines up
  // with CloseWindow's walk over the same rectangle.
  for (int row = outer.top; row <= outer.bottom; ++row)
    for (int col = outer.left; col <= outer.right; ++col)
      saved.beneath.push_back(col >= 1 && col <= kColumns && row >= 1 && row <= kRows ? At(col, row) : Cell{});
  windows_.push_back(std::move(saved));

  // DrawFrame writes as given, so the frame colour is mapped here; WriteAbs maps the header colour
  // itself.
  if (style.framed) {
    const uint8_t frameAttr = MapColour(style.frameAttr);
    DrawFrame(outer, frameAttr);
    if (!style.header.empty()) {
      const int start = CentredColumn(outer.left + 1, outer.right - 1, static_cast<int>(style.header.size()));
      WriteAbs(start, outer.top, style.header, style.headerAttr);
    }
  }
  ClearWindow();
}

void Screen::CloseWindow() {
  assert(!windows_.empty());
  if (windows_.empty()) return;
  const SavedWindow& saved = windows_.back();
  // i follows the saved cells in OpenWindow's row-major order, advancing even for off-screen
  // cells.
  size_t i = 0;
  for (int row = saved.outer.top; row <= saved.outer.bottom; ++row)
    for (int col = saved.outer.left; col <= saved.outer.right; ++col, ++i)
      if (col >= 1 && col <= kColumns && row >= 1 && row <= kRows) MutableAt(col, row) = saved.beneath[i];
  windows_.pop_back();
  ++generation_;
}

Rect Screen::Inside() const {
  if (windows_.empty()) return Rect{};
  const SavedWindow& w = windows_.back();
  if (!w.style.framed) return w.outer;
  return Rect{w.outer.left + 1, w.outer.top + 1, w.outer.right - 1, w.outer.bottom - 1};
}

// Centres on the inside's middle column: left 2, right 79, length 10 gives 40 - 5 + 1 = 36.
int Screen::CentredColumn(int left, int right, int length) { return ((left + right - 1) / 2) - (length / 2) + 1; }

void Screen::WriteCentred(int row, std::string_view text, uint8_t attr) {
  const Rect in = Inside();
  WriteAbs(CentredColumn(in.left, in.right, static_cast<int>(text.size())), in.top + row - 1, text, attr);
}

void Screen::WriteAt(int col, int row, std::string_view text, uint8_t attr) {
  const Rect in = Inside();
  WriteAbs(in.left + col - 1, in.top + row - 1, text, attr);
}

void Screen::ClearWindow() {
  // With no window open, the screen's own text attribute is used, unmapped.
  const uint8_t attr = windows_.empty() ? textAttr_ : MapColour(windows_.back().style.textAttr);
  FillRect(Inside(), ' ', attr);
}

void Screen::GotoWindowStart() {
  const Rect in = Inside();
  SetCursor(in.left, in.top);
}

}  // namespace vx
