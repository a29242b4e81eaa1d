#include "screen/headless.h"

namespace vx {

void HeadlessDevice::Type(std::string_view text) {
  for (char c : text) script_.push_back(static_cast<uint8_t>(c));
}

void HeadlessDevice::Press(KeyCode key) { script_.push_back(key); }

void HeadlessDevice::Press(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) script_.push_back(k);
}

void HeadlessDevice::Show(const Screen& screen, bool waiting) {
  if (waiting) lastWait_ = screen;
}

KeyCode HeadlessDevice::WaitKey() {
  ++waits_;
  if (onWait_) onWait_(lastWait_);
  if (script_.empty() && !atWait_.empty()) {
    script_.push_back(atWait_.front());
    atWait_.pop_front();
  }
  if (script_.empty())
    throw ScriptExhausted("the program waits for a key but the script has none left; screen:\n" + lastWait_.Dump());
  const KeyCode key = script_.front();
  script_.pop_front();
  return key;
}

}  // namespace vx
