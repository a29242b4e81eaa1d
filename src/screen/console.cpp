#include "screen/console.h"

#include "host/ending_signals.h"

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
  if (pendingScan_) return static_cast<KeyCode>(ReadKey());
  TakeUpEndingSignal();
  device_.Show(screen_, true);
  const KeyCode key = device_.WaitKey();
  TakeUpEndingSignal();  // a key typed as the program was told to end is not acted on
  return key;
}

bool Console::KeyPressed() {
  if (pendingScan_) return true;
  TakeUpEndingSignal();
  device_.Show(screen_, false);
  return device_.KeyReady();
}

void Console::DiscardTypeAhead() {
  pendingScan_.reset();
  device_.DiscardTypeAhead();
}

}  // namespace vx
