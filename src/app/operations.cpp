#include "app/operations.h"

#include <tuple>

#include "app/main_menu_items.h"
#include "ui/program.h"

namespace vx {

// Every item but the last has its place among the program's operations.
static_assert(kMainMenuItemCount == std::tuple_size_v<decltype(Program::operations)> + 1);

void InstallOperations(Program& program) {
  for (size_t i = 0; i + 1 < kMainMenuItemCount; ++i) program.operations[i] = kMainMenuItems[i].operation;
}

}  // namespace vx
