// The one place the tests start an engine, as the program starts its own: 30000 bytes kept
// back from the pool, the rest in page buffers, none in expanded memory.
#pragma once

#include <cstdint>

#include "store/engine.h"

namespace vx::test {

// The page buffers taken, as Engine::StartEngine returns them.
uint32_t StartEngine(Engine& engine);

}  // namespace vx::test
