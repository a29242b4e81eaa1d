// The count's summary, which takes the criteria window's place when the criteria screen is
// asked to count: the type of search, then printable, non-printable and total addresses in
// the range, the figures written as the count goes. Esc stops the count.
#pragma once

namespace vx {

struct Program;

// Counts the selection on the open list with the criteria window on the screen; true when
// the user confirmed the summary. Sets PrintableCount and NonPrintableCount.
bool CountSelection(Program& program);

}  // namespace vx
