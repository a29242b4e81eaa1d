// A console device for tests: keys come from a script, the cells stay readable, tones and
// pauses are recorded instead of sounded. Waiting for a key when the script is used up
// throws ScriptExhausted at once, so a test that misjudges a screen fails instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/console.h"

namespace vx {

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessDevice : public ConsoleDevice {
 public:
  explicit HeadlessDevice(bool monochrome = false) : monochrome_(monochrome) {}

  // Queue plain keys (CP437 bytes, one key each) or whole keys.
  void Type(std::string_view text);
  // Text as a terminal pastes it (a line end as Return): each character taken as the real
  // terminal takes it when the program reads it, a plain form for one CP437 lacks, and counted.
  void Paste(std::u32string_view text);
  void Press(KeyCode key);
  void Press(std::initializer_list<KeyCode> keys);
  // A key typed only when the program next waits for one: polls between records do not see it.
  void PressAtWait(KeyCode key) { atWait_.push_back(key); }
  // Keys and pasted characters not yet read.
  size_t KeysLeft() const { return script_.size() + atWait_.size(); }

  const std::vector<std::pair<int, int>>& Tones() const { return tones_; }
  int PausedMilliseconds() const { return paused_; }
  // How many times the program waited for a key (each a chance for the user to see the screen).
  int Waits() const { return waits_; }
  // The screen as it stood at the latest key wait; after ScriptExhausted, the screen the
  // program was waiting on.
  const Screen& LastWaitScreen() const { return lastWait_; }
  // Called with the screen at every key wait, before the key is taken from the script.
  void OnWait(std::function<void(const Screen&)> callback) { onWait_ = std::move(callback); }

  // What KeyNote() says, as a terminal of unknown function keys would.
  void SetKeyNote(std::string note) { keyNote_ = std::move(note); }

  bool Monochrome() const override { return monochrome_; }
  std::string KeyNote() const override { return keyNote_; }
  void Show(const Screen& screen, bool waiting) override;
  KeyCode WaitKey() override;
  // A pasted character CP437 has no form for is taken here, as the terminal's look at its
  // input takes it: it gives no key.
  bool KeyReady() override;
  void Tone(int hertz, int milliseconds) override { tones_.emplace_back(hertz, milliseconds); }
  void Pause(int milliseconds) override { paused_ += milliseconds; }

 private:
  bool monochrome_;
  std::string keyNote_;
  // A key, or a pasted character (not 0) whose keys are made when it is read.
  struct Scripted {
    KeyCode key = 0;
    char32_t character = 0;
  };
  std::deque<Scripted> script_;
  // Takes the pasted characters at the script's front, as the terminal does when it reads
  // them, until a key stands there.
  void TakePasted();
  std::deque<KeyCode> atWait_;
  std::vector<std::pair<int, int>> tones_;
  int paused_ = 0;
  int waits_ = 0;
  Screen lastWait_;
  std::function<void(const Screen&)> onWait_;
};

}  // namespace vx
