// The help windows of the printing screens: the ready prompt every print job starts with and
// its printer set-up, the labels and envelopes of item 5, and the letter set-up and preview of
// item 4.
#pragma once

#include "ui/help_window.h"

namespace vx {

const HelpPage& PrintingHelp();
const HelpPage& PrinterSetupHelp();
const HelpPage& LabelsHelp();
const HelpPage& LettersHelp();

}  // namespace vx
