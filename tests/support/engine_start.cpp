/*
 * Starts the engine with the tests' fixed reserve and no expanded memory.
 */
#include "support/engine_start.h"

namespace vx::test {

uint32_t StartEngine(Engine& engine) { return engine.StartEngine(30000, 0); }

}  // namespace vx::test
