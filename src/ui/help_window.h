// The help window of a screen (F1 or Ctrl-G): what the screen does and every key it takes, in
// a window over the screen. The arrows, PgUp, PgDn, Home and End scroll a long one; Esc (or
// Return) closes it and the screen is as it was, cell for cell, cursor and all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screen/keys.h"

namespace vx {

struct Program;

struct HelpKey {
  std::string keys;  // "PgUp PgDn", as the manual names them too
  std::string does;
};

struct HelpPage {
  std::string title;               // "Keys of the main menu": the window's header and the manual's heading
  std::vector<std::string> about;  // what the screen does, a few lines
  std::vector<HelpKey> keys;
};

// A key the window itself answers to besides scrolling and closing, named on its last row.
struct HelpAction {
  KeyCode key;
  std::string hint;  // "P prints the manual"
  std::function<void()> act;
};

// The window's lines as they scroll: the text about the screen, a blank, then each key with
// what it does (wrapped under itself when long). Each line is key column and text column.
std::vector<HelpKey> HelpLines(const HelpPage& page);

void ShowHelpWindow(Program& program, const HelpPage& page, const std::vector<HelpAction>& actions = {});

// The help of a screen for as long as the screen is up: F1 and Ctrl-G open it wherever a key is
// read; the help that was there before comes back at the end of the scope.
class HelpScope {
 public:
  HelpScope(Program& program, const HelpPage& page, std::vector<HelpAction> actions = {});
  ~HelpScope();
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

 private:
  Program& program_;
  std::function<void()> previous_;
};

}  // namespace vx
