// What each main-menu item does: 1 view/search/add, 2 the employer list, 3 the word
// processor, 4 letters, 5 labels and envelopes, 6 the order form, as the table in
// main_menu_items.h pairs them with their labels.
#pragma once

namespace vx {

struct Program;

void InstallOperations(Program& program);

}  // namespace vx
