#include "terminal/terminal_keys.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/terminal_device.h"

namespace vx {
namespace {

TEST(TerminalKeys, CursesKeysBecomeDosKeyCodes) {
  struct Case {
    bool function;
    unsigned ch;
    TypedKeys expected;
  };
  const Case cases[] = {
      {false, 'a', {{'a'}}},
      {false, 13, {{key::kReturn}}},
      {false, 27, {{key::kEsc}}},
      {false, 3, {{3}}},  // Ctrl-C is an ordinary key byte
      {false, 0, {}},     // a lone NUL (Ctrl-Space) is no key
      {false, 127, {{key::kBackspace}}},
      {false, 0xE9, {{130}}},              // é typed as UTF-8
      {false, 0x20AC, {{'E', 'U', 'R'}}},  // € has no CP437 byte but a plain form
      {false, 0x141, {{'L'}}},             // Ł
      {false, 0x2014, {{'-'}}},            // —
      {false, 0x416, {{'Z'}}},             // Ж: ICU's transliterator gives the plain form
      {false, 0x1EC5, {{'e'}}},            // ễ
      {false, 0xFB01, {{'f', 'i'}}},       // ﬁ, as text copied from a PDF has it
      {false, 0x2713, {{}, true}},         // ✓ has no plain form: refused with a beep
      {false, 0x1F600, {{}, true}},        // nor has an emoji
      {true, static_cast<unsigned>(KEY_F(1)), {{Extended(59)}}},
      {true, static_cast<unsigned>(KEY_F(10)), {{key::kF10}}},
      {true, static_cast<unsigned>(KEY_F(12)), {{key::kF10}}},       // the F10 alias
      {true, static_cast<unsigned>(KEY_F(13)), {{Extended(84)}}},    // Shift-F1
      {true, static_cast<unsigned>(KEY_F(15)), {{Extended(0x56)}}},  // Shift-F3
      {true, static_cast<unsigned>(KEY_F(22)), {{Extended(93)}}},    // Shift-F10
      {true, static_cast<unsigned>(KEY_F(23)), {}},
      {true, KEY_UP, {{key::kUp}}},
      {true, KEY_DOWN, {{key::kDown}}},
      {true, KEY_LEFT, {{key::kLeft}}},
      {true, KEY_RIGHT, {{key::kRight}}},
      {true, KEY_HOME, {{key::kHome}}},
      {true, KEY_FIND, {{key::kHome}}},  // ESC [ 1 ~
      {true, KEY_END, {{key::kEnd}}},
      {true, KEY_SELECT, {{key::kEnd}}},  // ESC [ 4 ~
      {true, KEY_PPAGE, {{key::kPgUp}}},
      {true, KEY_NPAGE, {{key::kPgDn}}},
      {true, KEY_IC, {{key::kIns}}},
      {true, KEY_DC, {{key::kDel}}},
      {true, KEY_BTAB, {{key::kShiftTab}}},
      {true, KEY_SR, {{key::kShiftUp}}},  // Shift with the arrows, Home and End mark blocks
      {true, KEY_SF, {{key::kShiftDown}}},
      {true, KEY_SLEFT, {{key::kShiftLeft}}},
      {true, KEY_SRIGHT, {{key::kShiftRight}}},
      {true, KEY_SHOME, {{key::kShiftHome}}},
      {true, KEY_SEND, {{key::kShiftEnd}}},
      {false, 22, {{22}}},  // Ctrl-V too
      {true, KEY_BACKSPACE, {{key::kBackspace}}},
      {true, KEY_ENTER, {{key::kReturn}}},
      {true, KEY_MOUSE, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateTerminalKey(c.function, c.ch), c.expected) << c.ch;
}

// The real terminal device in a child process on a pseudo-terminal of 80 x 25 of its own,
// TERM as given: what it reads from bytes typed into the terminal, and its key note.
class PtyTerminal {
 public:
  // `locale`: the child's LC_ALL, where the bytes typed must be read as UTF-8.
  explicit PtyTerminal(const char* term, const char* locale = nullptr) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const winsize size{25, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    const std::string slave = ::ptsname(master_);
    int results[2];
    if (::pipe(results) != 0) return;
    child_ = ::fork();
    if (child_ == 0) RunChild(slave, term, locale, results[1]);
    ::close(results[1]);
    results_ = results[0];
    uint16_t length = 0;
    if (!Receive(&length, sizeof length)) return;
    note_.resize(length);
    ready_ = Receive(note_.data(), length);
  }
  ~PtyTerminal() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (results_ >= 0) ::close(results_);
    if (master_ >= 0) ::close(master_);
  }
  bool Ready() const { return ready_; }
  const std::string& Note() const { return note_; }

  // The keys read from `bytes` (a marker typed after them shows where they end).
  std::vector<KeyCode> KeysFrom(const std::string& bytes) {
    const std::string typed = bytes + "z";
    if (::write(master_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return {};
    std::vector<KeyCode> keys;
    KeyCode key = 0;
    while (Receive(&key, sizeof key) && key != 'z') keys.push_back(key);
    return keys;
  }

 private:
  [[noreturn]] static void RunChild(const std::string& slave, const char* term, const char* locale, int results) {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) ::_exit(1);
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::setenv("TERM", term, 1);
    if (locale) ::setenv("LC_ALL", locale, 1);
    TerminalDevice device;
    const std::string note = device.KeyNote();
    const auto length = static_cast<uint16_t>(note.size());
    if (::write(results, &length, sizeof length) < 0 || ::write(results, note.data(), note.size()) < 0) ::_exit(1);
    while (true) {
      const KeyCode key = device.WaitKey();
      if (::write(results, &key, sizeof key) != sizeof key) ::_exit(1);
    }
  }

  // Reads exactly `count` bytes from the child, taking in the terminal's output meanwhile so
  // that the child never blocks on it; false when the child is gone or stays silent for long
  // (a guard against a hang, never a measure of speed).
  bool Receive(void* into, size_t count) {
    auto* out = static_cast<char*>(into);
    while (count > 0) {
      pollfd fds[2] = {{results_, POLLIN, 0}, {master_, POLLIN, 0}};
      if (::poll(fds, 2, 30000) <= 0) return false;
      if (fds[1].revents & POLLIN) {
        char drained[512];
        (void)!::read(master_, drained, sizeof drained);
      }
      if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::read(results_, out, count);
      if (n <= 0) return false;
      out += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }

  int master_ = -1;
  int results_ = -1;
  pid_t child_ = -1;
  bool ready_ = false;
  std::string note_;
};

// Function keys as the common terminals send them reach the program whatever TERM says; a
// terminal type whose description names no F10 or F12 key gets a note for the hint row.
TEST(TerminalKeys, FunctionKeysAsCommonTerminalsSendThem) {
  struct Case {
    const char* sequence;
    KeyCode expected;
  };
  struct Terminal {
    const char* term;
    bool noted;
    std::vector<Case> cases;
  };
  const std::vector<Case> common = {
      {"\033[21~", key::kF10},        // xterm, VT220, rxvt, the Linux console
      {"\033[24~", key::kF10},        // F12, the F10 alias
      {"\033OP", key::F(1)},          // VT100 PF1, xterm
      {"\033[11~", key::F(1)},        // rxvt
      {"\033[[E", key::F(5)},         // the Linux console
      {"\033OY", key::kF10},          // PuTTY's VT100+ mode
      {"\033[1;2R", Extended(0x56)},  // Shift-F3, xterm
  };
  const Terminal terminals[] = {
      {"vt100", false, {{"\033Ox", key::kF10}}},  // the VT100's own, from its description
      {"ansi", true, {{"\033Ox", key::kF10}, {"\033[V", key::kF10}, {"\033[X", key::kF10}}},  // VT100 keypad, SCO
      {"xterm", false, {{"\033[15~", key::F(5)}}},
  };
  for (const Terminal& t : terminals) {
    PtyTerminal terminal(t.term);
    ASSERT_TRUE(terminal.Ready()) << t.term;
    EXPECT_EQ(!terminal.Note().empty(), t.noted) << t.term << ": '" << terminal.Note() << "'";
    if (t.noted) {
      EXPECT_NE(terminal.Note().find(std::string("TERM=") + t.term), std::string::npos) << terminal.Note();
    }
    std::vector<Case> cases = common;
    cases.insert(cases.end(), t.cases.begin(), t.cases.end());
    for (const Case& c : cases) {
      std::string shown;
      for (const char* p = c.sequence; *p; ++p) shown += *p == '\033' ? std::string("ESC ") : std::string(1, *p) + " ";
      EXPECT_EQ(terminal.KeysFrom(c.sequence), std::vector<KeyCode>{c.expected}) << t.term << ": " << shown;
    }
    EXPECT_EQ(terminal.KeysFrom("a"), std::vector<KeyCode>{'a'}) << t.term << ": plain keys as ever";
    // Alt+key as terminals send it: Esc and the key together. Neither reaches the screens
    // (Alt-e in the add form used to end it; Alt-7 on the main menu ended the program).
    EXPECT_EQ(terminal.KeysFrom("\033e"), std::vector<KeyCode>{}) << t.term << ": Alt-e";
    EXPECT_EQ(terminal.KeysFrom("\0337"), std::vector<KeyCode>{}) << t.term << ": Alt-7";
    EXPECT_EQ(terminal.KeysFrom(std::string("\0P", 2)), std::vector<KeyCode>{'P'}) << t.term << ": NUL then P";
  }
}

// Text pasted into the real terminal: each character CP437 lacks comes as its plain form, and
// one without any (✓) gives no key (the terminal beeps).
TEST(TerminalKeys, PastedCharactersCp437LacksComeInTheirPlainForm) {
  PtyTerminal terminal("xterm", "C.UTF-8");
  ASSERT_TRUE(terminal.Ready());
  EXPECT_EQ(terminal.KeysFrom("\xD0\x96uk \xE2\x9C\x93 caf\xC3\xA9 \xE2\x80\x94 \xEF\xAC\x81ne"),
            (std::vector<KeyCode>{'Z', 'u', 'k', ' ', ' ', 'c', 'a', 'f', 130, ' ', '-', ' ', 'f', 'i', 'n', 'e'}))
      << "Zhuk, a check mark, cafe with its accent, a dash, a ligature";
}

}  // namespace
}  // namespace vx
