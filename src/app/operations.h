// What each main-menu item does: 1 view/search/add, 2 the employer list, 4 letters, 5 labels
// and envelopes, 6 the order form. Item 3 (the word processor) is not built yet and returns to
// the menu at once.
#pragma once

namespace vx {

struct Program;

void InstallOperations(Program& program);

}  // namespace vx
