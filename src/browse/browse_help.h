// The help windows of the record browser and of the entry form.
#pragma once

#include "ui/help_window.h"

namespace vx {

const HelpPage& BrowserHelp();
const HelpPage& EntryFormHelp();

}  // namespace vx
