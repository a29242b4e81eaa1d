// What each main-menu item does. Items whose own screens are not built yet run the criteria
// screen under their title and return to the menu with the list closed; item 1 is the browser.
#pragma once

namespace vx {

struct Program;

void InstallOperations(Program& program);

}  // namespace vx
