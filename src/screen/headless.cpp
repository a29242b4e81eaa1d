/*
 * Feeds a test's scripted keys to the program in place of a keyboard. Type, Press and Paste append
 * to script_, but a pasted non-ASCII character stays unconverted until KeyReady or WaitKey reaches
 * it and TakePasted turns it into keys. WaitKey draws on the PressAtWait queue, one key at a time,
 * only when the script is empty, and throws when both are empty.
 */
#include "screen/headless.h"

namespace vx {

void HeadlessDevice::Type(std::string_view text) {
  for (char c : text) script_.push_back({static_cast<uint8_t>(c)});
}

void HeadlessDevice::Paste(std::u32string_view text) {
  for (char32_t c : text) {
    if (c == U'\n')
      script_.push_back({key::kReturn});
    else if (c < 0x80)
      script_.push_back({static_cast<KeyCode>(c)});
    else
      script_.push_back({0, c});
  }
}

void HeadlessDevice::Press(KeyCode key) { script_.push_back({key}); }

void HeadlessDevice::Press(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) script_.push_back({k});
}

void HeadlessDevice::Show(const Screen& screen, bool waiting) {
  if (waiting) lastWait_ = screen;
}

void HeadlessDevice::TakePasted() {
  while (!script_.empty() && script_.front().character != 0) {
    const char32_t pasted = script_.front().character;
    script_.pop_front();
    const TypedCharacter typed = TakeCharacter(pasted);
    // The keys are pushed in reverse at the front so they are read in their own order, ahead of
    // later script entries.
    for (auto k = typed.keys.rbegin(); k != typed.keys.rend(); ++k) script_.push_front({*k});
  }
}

bool HeadlessDevice::KeyReady() {
  TakePasted();
  return !script_.empty();
}

KeyCode HeadlessDevice::WaitKey() {
  ++waits_;
  if (onWait_) onWait_(lastWait_);
  while (true) {
    TakePasted();
    if (!script_.empty()) break;
    if (atWait_.empty())
      throw ScriptExhausted("the program waits for a key but the script has none left; screen:\n" + lastWait_.Dump());
    script_.push_back({atWait_.front()});
    atWait_.pop_front();
  }
  const KeyCode key = script_.front().key;
  script_.pop_front();
  return key;
}

}  // namespace vx
