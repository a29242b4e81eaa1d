// The 80x25 text screen: cells of (CP437 byte, attribute byte), with windows that save and
// restore what lies beneath them. Everything the program draws goes into these cells; a
// console device (terminal or headless) shows them. Coordinates are 1-based: columns 1-80,
// rows 1-25. Writes are clipped to the screen only, never to a window, so a centred text
// longer than its window simply starts further left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Corners inclusive, absolute screen coordinates.
struct Rect {
  int left = 1, top = 1, right = kColumns, bottom = kRows;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool operator==(const Rect&) const = default;
};

struct FrameSet {
  uint8_t upperLeft = 201, lowerLeft = 200, upperRight = 187, lowerRight = 188;
  uint8_t top = 205, bottom = 205, left = 186, right = 186;
};

enum class CursorShape { Hidden, Normal };

struct WindowStyle {
  bool framed = true;
  uint8_t textAttr = 0x0F;
  uint8_t frameAttr = 0x02;
  uint8_t headerAttr = 0x74;
  std::string header;  // shown centred on the top frame line when not empty
};

class Screen {
 public:
  Screen();

  const Cell& At(int col, int row) const;
  std::string TextAt(int col, int row, int length) const;  // CP437 bytes as they stand
  std::string RowText(int row) const;
  // All 25 rows as text lines, bytes outside printable ASCII shown as '#' (for messages).
  std::string Dump() const;

  // Monochrome display and the toolkit's colour mapping. With mapping on and a monochrome
  // display, colour combinations an MDA cannot show become reverse video.
  void SetMonochrome(bool mono) { monochrome_ = mono; }
  bool Monochrome() const { return monochrome_; }
  void SetColourMapping(bool on) { colourMapping_ = on; }
  uint8_t MapColour(uint8_t attr) const;

  void SetFrameSet(const FrameSet& frames) { frames_ = frames; }
  const FrameSet& Frames() const { return frames_; }

  // Text attribute of whole-screen clears and window clears without their own attribute.
  void SetTextAttr(uint8_t attr) { textAttr_ = attr; }
  uint8_t TextAttr() const { return textAttr_; }
  // Fill character of the next whole-screen clear; it returns to the blank after the clear.
  void SetFillChar(uint8_t ch) { fillChar_ = ch; }

  // Absolute writes. Mapped writes pass the attribute through the colour mapping; direct
  // writes put it on the screen as given.
  void Put(int col, int row, uint8_t ch, uint8_t attr);
  void WriteAbs(int col, int row, std::string_view text, uint8_t attr);
  void WriteDirect(int col, int row, std::string_view text, uint8_t attr);
  void SetAttrDirect(int col, int row, int count, uint8_t attr);
  void FillRect(const Rect& area, uint8_t ch, uint8_t attr);
  void DrawFrame(const Rect& area, uint8_t attr);

  void Clear();  // whole screen, fill character in the text attribute

  // Windows nest strictly: the last one opened is the current one and the first closed.
  void OpenWindow(const Rect& outer, const WindowStyle& style);
  void CloseWindow();
  int WindowDepth() const { return static_cast<int>(windows_.size()); }
  Rect Inside() const;  // inside of the current window, or the whole screen

  // Window-relative writes (column 1, row 1 = first cell inside the frame).
  void WriteCentred(int row, std::string_view text, uint8_t attr);
  void WriteAt(int col, int row, std::string_view text, uint8_t attr);
  void ClearWindow();      // blanks in the window's text attribute
  void GotoWindowStart();  // cursor to the first cell inside the current window

  // Centring rule: start column of a text of length n on an inside spanning left..right.
  static int CentredColumn(int left, int right, int length);

  void SetCursorShape(CursorShape shape) { cursorShape_ = shape; }
  CursorShape GetCursorShape() const { return cursorShape_; }
  void SetCursor(int col, int row) {
    cursorCol_ = col;
    cursorRow_ = row;
  }
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }

  // Bumped by every change, so that a device can skip work when nothing changed.
  uint64_t Generation() const { return generation_; }

 private:
  struct SavedWindow {
    Rect outer;
    WindowStyle style;
    std::vector<Cell> beneath;
  };

  Cell& MutableAt(int col, int row);

  std::array<Cell, kColumns * kRows> cells_{};
  std::vector<SavedWindow> windows_;
  FrameSet frames_;
  bool monochrome_ = false;
  bool colourMapping_ = false;
  uint8_t textAttr_ = 0x07;
  uint8_t fillChar_ = ' ';
  CursorShape cursorShape_ = CursorShape::Normal;
  int cursorCol_ = 1, cursorRow_ = 1;
  uint64_t generation_ = 0;
};

// Opens a window for the lifetime of a scope.
class ScopedWindow {
 public:
  ScopedWindow(Screen& screen, const Rect& outer, const WindowStyle& style) : screen_(screen) {
    screen_.OpenWindow(outer, style);
  }
  ~ScopedWindow() { screen_.CloseWindow(); }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;

 private:
  Screen& screen_;
};

}  // namespace vx
