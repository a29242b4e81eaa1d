// The key handling above curses, driven by a scripted run of what get_wch reports: each event
// a flag byte (bit 0: a KEY_* code, two bytes follow; else a character, four bytes follow).
// An Esc followed by a character that makes an Alt key drops both, as the device does.
#include <optional>

#include "fuzz_support.h"
#include "terminal/terminal_keys.h"

namespace {

struct CursesEvent {
  bool isFunctionKey = false;
  unsigned ch = 0;
};

std::optional<CursesEvent> NextEvent(const uint8_t*& at, const uint8_t* end) {
  if (at == end) return std::nullopt;
  CursesEvent event;
  event.isFunctionKey = (*at++ & 1) != 0;
  const int width = event.isFunctionKey ? 2 : 4;
  for (int i = 0; i < width && at != end; ++i) event.ch |= static_cast<unsigned>(*at++) << (8 * i);
  return event;
}

void CheckTyped(const CursesEvent& event, const vx::TypedKeys& typed) {
  if (typed.refused && !typed.keys.empty()) vx::fuzz::Fault("a refused character still gave keys");
  if (event.isFunctionKey || event.ch == 0 || event.ch == 27 || event.ch >= 127) return;
  if (typed.keys.size() != 1 || typed.keys[0] != event.ch)
    vx::fuzz::Fault("the ASCII character " + std::to_string(event.ch) + " did not come through as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  std::vector<vx::KeyCode> pending;
  std::optional<CursesEvent> event = NextEvent(at, end);
  while (event) {
    std::optional<CursesEvent> next = NextEvent(at, end);
    if (!event->isFunctionKey && event->ch == 27 && next && !next->isFunctionKey && vx::MakesAltKey(next->ch)) {
      event = NextEvent(at, end);
      continue;
    }
    const vx::TypedKeys typed = vx::TranslateTerminalKey(event->isFunctionKey, event->ch);
    CheckTyped(*event, typed);
    pending.insert(pending.end(), typed.keys.begin(), typed.keys.end());
    event = next;
  }
  return 0;
}
