// The browser's find keys: the prompt on row 25, the walk with its busy notice and Esc, and
// what the window shows afterwards.
#include "browse/browser.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr int kFindWidth = 30;
// A walk that takes longer than this says that it is busy.
constexpr int64_t kBusyAfterMilliseconds = 100;
constexpr uint8_t kBusy = 0x8E;

}  // namespace

void Browser::Find() {
  Screen& screen = program_.screen();
  screen.WriteAbs(1, 25, std::string(80, ' '), attr::kWhite);
  screen.WriteAbs(46, 25, "<Return> : Find   <Esc> : Cancel", attr::kYellow);
  const PromptResult typed = RunPrompt(program_.console, 2, 25, "Find: ", "X", kFindWidth, "", program_.colours.entry);
  screen.WriteAbs(1, 25, std::string(80, ' '), attr::kWhite);
  // Esc, or nothing typed: the window as it was (the loop draws it and the key bar again).
  if (!typed.accepted || FindText(typed.value).Empty()) return;
  lastFind_ = FindText(typed.value);
  RunFind([&](FindWalk& walk) { return walk.First(lastFind_, window_.Current()); });
}

void Browser::FindAgain(bool forward) {
  if (lastFind_.Empty()) {
    Find();
    return;
  }
  RunFind([&](FindWalk& walk) {
    return forward ? walk.Next(lastFind_, window_.Current()) : walk.Previous(lastFind_, window_.Current());
  });
}

void Browser::RunFind(const std::function<FindResult(FindWalk&)>& find) {
  Screen& screen = program_.screen();
  Console& console = program_.console;
  const int64_t started = program_.clock.Milliseconds();
  bool busyShown = false;
  FindWalk walk(cursor_, [&] {
    if (!busyShown && program_.clock.Milliseconds() - started > kBusyAfterMilliseconds) {
      screen.WriteCentred(25, "Searching...", kBusy);
      busyShown = true;
    }
    // Keys other than Esc typed during the walk are dropped, as while counting.
    return !(console.KeyPressed() && console.ReadKeyCode() == key::kEsc);
  });
  const FindResult result = find(walk);
  screen.WriteAbs(1, 25, std::string(80, ' '), attr::kWhite);
  switch (result.outcome) {
    case FindResult::Outcome::Found:
      window_.CentreOn(cursor_.Record());
      foundField_ = result.field;
      break;
    case FindResult::Outcome::NotFound:
      SayNotFound();
      break;
    case FindResult::Outcome::Stopped:
      break;
    case FindResult::Outcome::Failed:
      ReportFailure("The list could not be searched to its end.", result.error);
      break;
  }
}

void Browser::SayNotFound() {
  Screen& screen = program_.screen();
  MessageWindow window(screen, Rect{15, 10, 65, 14});
  screen.WriteCentred(2, "Not found: \"" + lastFind_.Typed() + "\"", attr::kWhite);
  screen.WriteCentred(3, "Hit <Return> to continue", attr::kYellow);
  screen.GotoWindowStart();
  WaitForReturn(program_.console);
}

}  // namespace vx
