// The word processor's help window (F1 or Ctrl-G): what it does and every key of the editor,
// as its table of keys (editor_keys.h) names them.
#pragma once

#include "ui/help_window.h"

namespace vx {

const HelpPage& EditorHelp();

}  // namespace vx
