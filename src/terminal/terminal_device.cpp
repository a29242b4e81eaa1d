#include "terminal/terminal_device.h"

#include <curses.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/cp437.h"
#include "host/ending_signals.h"
#include "terminal/terminal_keys.h"

namespace vx {
namespace {

// The terminal's modes as the program found them, for a handler to put back.
struct termios gSavedModes {};
volatile sig_atomic_t gHaveSavedModes = 0;

// The last words of a program that a handler ends (see ending_signals.h): only
// async-signal-safe calls: the terminal's modes back, out of the alternate screen, the cursor
// shown, colours reset.
void RestoreTerminalModes() {
  if (gHaveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  static const char kReset[] = "\033[0m\033[?25h\033[?1049l\r\n";
  ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
}

// DOS colour order (blue = 1, red = 4) to curses order (red = 1, blue = 4).
short CursesColour(int dos) { return static_cast<short>(((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2)); }

// SGR parameters for printing a DOS attribute to a plain terminal.
std::string Sgr(uint8_t a, bool mono) {
  std::string s = "\033[0";
  if (mono) {
    if ((a & 0x70) == 0x70 && (a & 0x07) == 0) s += ";7";
    if ((a & 0x07) == 1) s += ";4";
    if (a & 0x08) s += ";1";
  } else {
    s += ';';
    s += std::to_string(30 + CursesColour(a & 7));
    s += ';';
    s += std::to_string(40 + CursesColour((a >> 4) & 7));
    if (a & 0x08) s += ";1";
  }
  if (a & 0x80) s += ";5";
  return s + "m";
}

}  // namespace

bool TerminalDevice::CanAddressCursor(std::string& why) {
  const char* term = std::getenv("TERM");
  int error = 0;
  if (!term || !*term || setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    why = std::string("the terminal type ") + (term && *term ? term : "(TERM is not set)") + " is not known";
    return false;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) why = std::string("the terminal type ") + term + " cannot place the cursor";
  return addressable;
}

TerminalDevice::TerminalDevice() {
  std::setlocale(LC_ALL, "");
  const char* noColour = std::getenv("NO_COLOR");
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  if (::tcgetattr(STDIN_FILENO, &gSavedModes) == 0) gHaveSavedModes = 1;
  initscr();
  open_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  keyNote_ = TeachTerminalKeys();
  monochrome_ = !has_colors() || (noColour && *noColour);
  if (!monochrome_) SetUpColours();

  // After initscr, whose own handlers these replace.
  CatchEndingSignals(RestoreTerminalModes);
}

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::SetUpColours() {
  start_color();
  // Pair 0 is white on black, so pairs are numbered with the foreground's low bits
  // inverted: DOS 0x07 lands on pair 0.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  sixteenColours_ = COLORS >= 16 && COLOR_PAIRS >= 128;
  const int foregrounds = sixteenColours_ ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = bg * foregrounds + (fg ^ 7);
      if (pair == 0 || pair >= COLOR_PAIRS) continue;
      const short fgColour = static_cast<short>(CursesColour(fg & 7) + (fg & 8));
      init_pair(static_cast<short>(pair), fgColour, CursesColour(bg));
    }
  }
}

int TerminalDevice::CursesAttributes(uint8_t a, short& pair) const {
  int attrs = A_NORMAL;
  pair = 0;
  if (a & 0x80) attrs |= A_BLINK;
  if (monochrome_) {
    // As a monochrome adapter shows it.
    if ((a & 0x70) == 0x70 && (a & 0x07) == 0) attrs |= A_REVERSE;
    if ((a & 0x07) == 1) attrs |= A_UNDERLINE;
    if (a & 0x08) attrs |= A_BOLD;
    return attrs;
  }
  const int fg = a & 0x0F;
  const int bg = (a >> 4) & 7;
  if (sixteenColours_) {
    pair = static_cast<short>(bg * 16 + (fg ^ 7));
  } else {
    pair = static_cast<short>(bg * 8 + ((fg & 7) ^ 7));
    if (fg & 8) attrs |= A_BOLD;
  }
  if (pair >= COLOR_PAIRS) pair = 0;
  return attrs;
}

bool TerminalDevice::FitsScreen() const { return LINES >= kRows && COLS >= kColumns; }

void TerminalDevice::ShowTooSmallNotice() {
  erase();
  const std::string line1 = "VOCATIX needs a terminal of at least 80 x 25.";
  const std::string line2 =
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ": please enlarge it.";
  const std::string line3 = "Press Ctrl-C or q to leave VOCATIX.";
  mvaddnstr(0, 0, line1.c_str(), COLS);
  if (LINES > 1) mvaddnstr(1, 0, line2.c_str(), COLS);
  if (LINES > 2) mvaddnstr(2, 0, line3.c_str(), COLS);
  curs_set(0);
  refresh();
}

void TerminalDevice::Draw(bool everything) {
  if (!FitsScreen()) {
    ShowTooSmallNotice();
    shownValid_ = false;
    return;
  }
  const int top = (LINES - kRows) / 2;
  const int left = (COLS - kColumns) / 2;
  if (everything || !shownValid_) erase();
  for (int row = 0; row < kRows; ++row) {
    const Cell* cells = &cells_[static_cast<size_t>(row * kColumns)];
    const Cell* before = &shown_[static_cast<size_t>(row * kColumns)];
    if (shownValid_ && !everything && std::equal(cells, cells + kColumns, before)) continue;
    cchar_t line[kColumns + 1];
    for (int col = 0; col < kColumns; ++col) {
      const Cell cell = cells[col];
      short pair = 0;
      const int attrs = CursesAttributes(cell.attr, pair);
      const bool invisible = monochrome_ && (cell.attr & 0x7F) == 0;
      wchar_t glyph[2] = {invisible ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      setcchar(&line[col], glyph, static_cast<attr_t>(attrs), pair, nullptr);
    }
    std::memset(&line[kColumns], 0, sizeof line[kColumns]);
    mvadd_wchnstr(top + row, left, line, kColumns);
  }
  shown_ = cells_;
  shownValid_ = true;
  if (cursorShape_ == CursorShape::Normal) {
    curs_set(1);
    move(top + cursorRow_ - 1, left + cursorCol_ - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

void TerminalDevice::Show(const Screen& screen, bool waiting) {
  if (!open_) return;
  CheckSignals();
  const auto now = std::chrono::steady_clock::now();
  const bool changed = screen.Generation() != generation_ || screen.GetCursorShape() != cursorShape_ ||
                       screen.CursorCol() != cursorCol_ || screen.CursorRow() != cursorRow_;
  if (!changed) return;
  // Between two records of a long walk, a screen a few hundredths of a second old will do.
  if (!waiting && now - lastShow_ < std::chrono::milliseconds(40)) return;
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      cells_[static_cast<size_t>((row - 1) * kColumns + col - 1)] = screen.At(col, row);
  generation_ = screen.Generation();
  cursorShape_ = screen.GetCursorShape();
  cursorCol_ = screen.CursorCol();
  cursorRow_ = screen.CursorRow();
  lastShow_ = now;
  Draw(false);
}

// An ending signal is taken up here, at the keyboard: ProgramEnding leaves by the program's
// own way out, where main closes this device.
void TerminalDevice::CheckSignals() { TakeUpEndingSignal(); }

void TerminalDevice::Poll(int timeoutMs) {
  timeout(timeoutMs);
  wint_t ch = 0;
  const int status = get_wch(&ch);
  CheckSignals();
  polledInput_ = status != ERR;
  if (status == ERR) return;
  if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
    Draw(true);
    return;
  }
  if (!FitsScreen()) {
    // Nothing is visible, so keys would act blind; but a user on a console that cannot grow
    // must be able to leave: Ctrl-C or q end the program as an interrupt would, lists closed.
    if (status == OK && (ch == 3 || ch == 'q' || ch == 'Q')) throw ProgramEnding(SIGINT);
    return;
  }
  if (status == OK && ch == 27 && AltKeyFollows()) return;
  if (status == OK && ch >= 128) {  // a character CP437 may lack, counted as it is taken
    const TypedCharacter typed = TakeCharacter(static_cast<char32_t>(ch));
    if (typed.kind == TypedCharacter::Kind::LeftOut) beep();
    pending_.insert(pending_.end(), typed.keys.begin(), typed.keys.end());
    return;
  }
  const TypedKeys typed = TranslateTerminalKey(status == KEY_CODE_YES, static_cast<unsigned>(ch));
  if (typed.refused) beep();
  pending_.insert(pending_.end(), typed.keys.begin(), typed.keys.end());
}

// Most terminals send Alt+key as Esc and the key. curses has waited the Esc delay for a
// sequence already, so a character behind the Esc now is one that came within it: a
// printable one makes the pair an Alt key, on the PC an extended key the screens ignore, and
// both are dropped. Anything else is put back, and the Esc stands alone.
bool TerminalDevice::AltKeyFollows() {
  timeout(0);
  wint_t next = 0;
  const int status = get_wch(&next);
  if (status == OK && MakesAltKey(static_cast<unsigned>(next))) return true;
  if (status == OK) unget_wch(static_cast<wchar_t>(next));
  if (status == KEY_CODE_YES) ungetch(static_cast<int>(next));
  return false;
}

KeyCode TerminalDevice::WaitKey() {
  // Wake up now and then so that an ending signal is taken up while the program waits.
  while (pending_.empty()) Poll(200);
  const KeyCode k = pending_.front();
  pending_.pop_front();
  return k;
}

bool TerminalDevice::KeyReady() {
  if (!pending_.empty()) return true;
  // Long walks ask after every record; a look at the terminal every few milliseconds is as
  // quick for the user and spares a system call per record.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPoll_ < std::chrono::milliseconds(5) && !polledInput_) return false;
  lastPoll_ = now;
  Poll(0);
  return !pending_.empty();
}

void TerminalDevice::DiscardTypeAhead() {
  pending_.clear();
  if (open_) flushinp();  // curses' own queue and the terminal's input buffer
}

void TerminalDevice::Tone(int hertz, int milliseconds) {
  (void)hertz;
  beep();
  napms(milliseconds);
}

void TerminalDevice::Pause(int milliseconds) { napms(milliseconds); }

void TerminalDevice::Close(const Screen* leaveBehind) {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  endwin();
  if (!leaveBehind) return;
  // The closing screen stays behind on the normal terminal, as it did on the PC: at its own
  // rows of a cleared screen (not wherever the shell's cursor was), all 24 of them, with the
  // shell's prompt on row 25.
  std::string out = "\033[0m\033[H\033[2J";
  for (int row = 0; row < kRows - 1; ++row) {
    uint8_t last = 0xFF;
    for (int col = 0; col < kColumns; ++col) {
      const Cell cell = leaveBehind->At(col + 1, row + 1);
      if (cell.attr != last) out += Sgr(cell.attr, monochrome_);
      last = cell.attr;
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
    }
    // Row 24 ends without a line feed, which would scroll row 1 away on a 25-row terminal;
    // the cursor is put on row 25 instead.
    out += row < kRows - 2 ? "\033[0m\r\n" : "\033[0m\033[25;1H";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace vx
