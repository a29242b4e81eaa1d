// The main menu's help window: what each item does and the keys of the menu; P in the window
// prints the manual.
#pragma once

#include "ui/help_window.h"

namespace vx {

const HelpPage& MainMenuHelp();

}  // namespace vx
