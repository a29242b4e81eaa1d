/*
 * Hands out keys in two steps: an extended key first gives 0, and its scan code, held in
 * pendingScan_, comes back on the next call.
 */
#include "platform/console.h"

namespace vx {

uint8_t Console::ReadKey() {
  if (pendingScan_) {
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  const KeyCode key = ReadKeyCode();
  if (IsExtended(key)) {
    pendingScan_ = ScanCode(key);
    return 0;
  }
  return static_cast<uint8_t>(key);
}

KeyCode Console::ReadKeyCode() {
  // A pending scan code is returned without waiting for a new key.
  if (pendingScan_) return static_cast<KeyCode>(ReadKey());
  device_.Show(screen_, true);
  return device_.WaitKey();
}

bool Console::KeyPressed() {
  if (pendingScan_) return true;
  device_.Show(screen_, false);
  return device_.KeyReady();
}

}  // namespace vx
