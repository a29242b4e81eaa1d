// The console: the screen cells plus the keyboard, on top of a device that shows the cells
// and delivers keys (the real terminal, or the headless device of the tests). Every look at
// the keyboard is where an ending signal is taken up (ending_signals.h): it may throw
// ProgramEnding.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/typed_character.h"

namespace vx {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual bool Monochrome() const = 0;
  // A line for the hint row while a form waits for its done key, about keys this device may
  // not read (a terminal whose function keys are not known); "" when there is nothing to say.
  virtual std::string KeyNote() const { return ""; }
  // Bring the display up to date with the cells. A device may skip work when the screen's
  // generation has not changed; `waiting` tells that a key wait follows.
  virtual void Show(const Screen& screen, bool waiting) = 0;
  virtual KeyCode WaitKey() = 0;  // blocks until a whole key arrives
  virtual bool KeyReady() = 0;    // never blocks
  // Drops every key typed but not yet read. Scripted keys (the tests' device) are keys typed
  // later, not type-ahead, so that device keeps them.
  virtual void DiscardTypeAhead() {}
  virtual void Tone(int hertz, int milliseconds) = 0;
  virtual void Pause(int milliseconds) = 0;
  // The characters CP437 lacks that were typed or pasted so far, counted as their keys are
  // taken: a screen that takes text can say how many it changed.
  Substitutions Substituted() const { return substituted_; }

 protected:
  // The keys of a typed character (not an ASCII control character), counted.
  TypedCharacter TakeCharacter(char32_t ch);

 private:
  Substitutions substituted_;
};

class Console {
 public:
  explicit Console(ConsoleDevice& device) : device_(device) { screen_.SetMonochrome(device.Monochrome()); }

  Screen& screen() { return screen_; }
  ConsoleDevice& device() { return device_; }

  // One key byte as the PC keyboard gives it: an extended key comes as 0 now and its scan
  // code at the next read.
  uint8_t ReadKey();
  // One whole key (the toolkit's widgets read keys this way).
  KeyCode ReadKeyCode();
  // Is a key waiting? Never blocks; long operations poll this between two records.
  bool KeyPressed();
  // Forgets the keys typed so far and not read (after a print job: keys pressed while the
  // printer held the program up must not act on the next screen).
  void DiscardTypeAhead();
  // The help of the screen at hand: while one is set, F1 and Ctrl-G open it wherever a key is
  // read, and the wait goes on when it closes (the help itself reads keys without it).
  // Returns the one set before, for the caller to put back.
  std::function<void()> SetHelp(std::function<void()> help) {
    std::swap(help, help_);
    return help;
  }
  // Overwrite (false, the start) or insert: one setting for every field of every form.
  bool& InsertMode() { return insertMode_; }

 private:
  ConsoleDevice& device_;
  Screen screen_;
  std::optional<uint8_t> pendingScan_;
  bool insertMode_ = false;
  std::function<void()> help_;
  bool inHelp_ = false;

  bool OpensHelp(KeyCode key) const;
};

}  // namespace vx
