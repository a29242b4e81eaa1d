/*
 * Creates and starts an engine whose pool is the caller's size when nonzero, else the command's
 * own.
 */
#include "list_tool/tool_engine.h"

namespace vx::list_tool {

std::unique_ptr<Engine> StartedEngine(Dos& dos, EnginePool pool, size_t ownBytes) {
  auto engine = std::make_unique<Engine>(dos, pool.bytes != 0 ? pool.bytes : ownBytes);
  engine->StartEngine(30000, 0);
  return engine;
}

}  // namespace vx::list_tool
