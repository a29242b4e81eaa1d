/*
 * Reads keys for the console: each wait first shows the screen cells through the device, and an
 * ending signal is taken up before and after it. ReadKey splits an extended key into a 0 byte and
 * its scan code, which pendingScan_ keeps for whichever of ReadKey, ReadKeyCode or KeyPressed
 * comes next.
 */
#include "screen/console.h"

#include "host/ending_signals.h"

namespace vx {

TypedCharacter ConsoleDevice::TakeCharacter(char32_t ch) {
  TypedCharacter typed = KeysOfCharacter(ch);
  if (typed.kind == TypedCharacter::Kind::Plain) ++substituted_.plain;
  if (typed.kind == TypedCharacter::Kind::LeftOut) ++substituted_.leftOut;
  return typed;
}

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

bool Console::OpensHelp(KeyCode key) const { return help_ && !inHelp_ && (key == key::F(1) || key == key::kCtrlG); }

KeyCode Console::ReadKeyCode() {
  if (pendingScan_) return static_cast<KeyCode>(ReadKey());
  while (true) {
    TakeUpEndingSignal();
    device_.Show(screen_, true);
    const KeyCode key = device_.WaitKey();
    TakeUpEndingSignal();  // a key typed as the program was told to end is not acted on
    if (!OpensHelp(key)) return key;
    // The guard clears inHelp_ however help_ ends, even by an exception, so F1 opens help again
    // afterwards; while it is set, F1 and Ctrl-G read inside the help are returned as keys.
    struct InHelp {
      bool& flag;
      ~InHelp() { flag = false; }
    } inHelp{inHelp_};
    inHelp_ = true;
    help_();
  }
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
