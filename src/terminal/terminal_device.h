// The real terminal, through ncursesw: the 80x25 cells are drawn centred in the terminal,
// only changed rows are sent, CP437 glyphs become their Unicode look-alikes, and keys come
// back as DOS key codes. The terminal is restored on every way out: Close(), destruction,
// and, where a signal handler ends the program itself (ending_signals.h), as far as one can.
// An ending signal is taken up at the keyboard, which then throws ProgramEnding.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <string>

#include "screen/console.h"

namespace vx {

class TerminalDevice : public ConsoleDevice {
 public:
  // A full-screen terminal: its type is known and it can place the cursor. `why` says what
  // is missing (TERM=dumb, say). Asked before a device is made.
  static bool CanAddressCursor(std::string& why);
  TerminalDevice();
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Ends the full-screen mode. With `leaveBehind`, that screen is printed to the normal
  // terminal so that it stays visible after the program ends.
  void Close(const Screen* leaveBehind = nullptr);

  bool Monochrome() const override { return monochrome_; }
  std::string KeyNote() const override { return keyNote_; }
  void Show(const Screen& screen, bool waiting) override;
  KeyCode WaitKey() override;
  bool KeyReady() override;
  void DiscardTypeAhead() override;
  void Tone(int hertz, int milliseconds) override;
  void Pause(int milliseconds) override;

 private:
  void SetUpColours();
  int CursesAttributes(uint8_t dosAttr, short& pair) const;
  bool FitsScreen() const;
  void ShowTooSmallNotice();
  void Draw(bool everything);
  // Reads one key within `timeoutMs` (-1: wait) into the pending keys; handles resize and
  // pending signals.
  void Poll(int timeoutMs);
  // Whether the Esc just read is the first half of an Alt key (then both are dropped).
  bool AltKeyFollows();
  void CheckSignals();

  bool open_ = false;
  bool monochrome_ = false;
  std::string keyNote_;
  bool sixteenColours_ = false;
  std::array<Cell, kColumns * kRows> cells_{};
  std::array<Cell, kColumns * kRows> shown_{};
  bool shownValid_ = false;
  CursorShape cursorShape_ = CursorShape::Normal;
  int cursorCol_ = 1, cursorRow_ = 1;
  uint64_t generation_ = ~0ULL;
  std::chrono::steady_clock::time_point lastShow_{};
  std::chrono::steady_clock::time_point lastPoll_{};
  bool polledInput_ = false;  // the last poll took something typed: more may follow at once
  std::deque<KeyCode> pending_;
};

}  // namespace vx
