// Keys as the PC keyboard delivers them: a plain key is one byte, an extended key (function
// and cursor keys) is the byte 0 followed by its scan code. A KeyCode holds a whole key:
// the byte itself, or 0x100 | scan code for an extended key.
#pragma once

#include <cstdint>

namespace vx {

using KeyCode = uint16_t;

constexpr KeyCode Extended(uint8_t scan) { return static_cast<KeyCode>(0x100 | scan); }
constexpr bool IsExtended(KeyCode key) { return (key & 0x100) != 0; }
constexpr uint8_t ScanCode(KeyCode key) { return static_cast<uint8_t>(key & 0xFF); }

namespace key {
constexpr KeyCode kCtrlG = 7;  // help, for desktop terminals that keep F1
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kReturn = 13;
constexpr KeyCode kEsc = 27;

constexpr uint8_t kScanShiftTab = 15;
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF3 = 61;
constexpr uint8_t kScanF10 = 68;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;
constexpr uint8_t kScanIns = 82;
constexpr uint8_t kScanDel = 83;
constexpr uint8_t kScanShiftF1 = 84;  // to Shift-F10, 93
constexpr uint8_t kScanShiftF3 = 86;
constexpr uint8_t kScanCtrlEnd = 117;
constexpr uint8_t kScanCtrlPgDn = 118;
constexpr uint8_t kScanCtrlHome = 119;
constexpr uint8_t kScanCtrlPgUp = 132;
// Shift with the arrows, Home and End: the PC told them apart only by its shift flags, so
// these codes are this program's own.
constexpr uint8_t kScanShiftUp = 0xE0;
constexpr uint8_t kScanShiftDown = 0xE1;
constexpr uint8_t kScanShiftLeft = 0xE2;
constexpr uint8_t kScanShiftRight = 0xE3;
constexpr uint8_t kScanShiftHome = 0xE4;
constexpr uint8_t kScanShiftEnd = 0xE5;

constexpr KeyCode kShiftTab = Extended(kScanShiftTab);
constexpr KeyCode F(int n) { return Extended(static_cast<uint8_t>(kScanF1 + n - 1)); }
constexpr KeyCode ShiftF(int n) { return Extended(static_cast<uint8_t>(kScanShiftF1 + n - 1)); }
constexpr KeyCode kF10 = Extended(kScanF10);
constexpr KeyCode kHome = Extended(kScanHome);
constexpr KeyCode kUp = Extended(kScanUp);
constexpr KeyCode kPgUp = Extended(kScanPgUp);
constexpr KeyCode kLeft = Extended(kScanLeft);
constexpr KeyCode kRight = Extended(kScanRight);
constexpr KeyCode kEnd = Extended(kScanEnd);
constexpr KeyCode kDown = Extended(kScanDown);
constexpr KeyCode kPgDn = Extended(kScanPgDn);
constexpr KeyCode kIns = Extended(kScanIns);
constexpr KeyCode kDel = Extended(kScanDel);
constexpr KeyCode kShiftUp = Extended(kScanShiftUp);
constexpr KeyCode kShiftDown = Extended(kScanShiftDown);
constexpr KeyCode kShiftLeft = Extended(kScanShiftLeft);
constexpr KeyCode kShiftRight = Extended(kScanShiftRight);
constexpr KeyCode kShiftHome = Extended(kScanShiftHome);
constexpr KeyCode kShiftEnd = Extended(kScanShiftEnd);
constexpr KeyCode kCtrlHome = Extended(kScanCtrlHome);
constexpr KeyCode kCtrlEnd = Extended(kScanCtrlEnd);
constexpr KeyCode kCtrlPgUp = Extended(kScanCtrlPgUp);
constexpr KeyCode kCtrlPgDn = Extended(kScanCtrlPgDn);
// Ctrl with a letter: its control character (Ctrl-C is 3).
constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>(letter & 0x1F); }
}  // namespace key

}  // namespace vx
