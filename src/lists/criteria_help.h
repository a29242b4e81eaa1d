// The search-criteria screen's help window.
#pragma once

#include "ui/help_window.h"

namespace vx {

const HelpPage& CriteriaScreenHelp();

}  // namespace vx
