// How the tool's commands start an engine: its page pool as the caller asks (commands.h), or
// the command's own size. Here alone, so that the engine's start-up options take it over in
// one place.
#pragma once

#include <cstddef>
#include <memory>

#include "host/dos.h"
#include "list_tool/commands.h"
#include "store/engine.h"

namespace vx::list_tool {

// An engine on `dos`, started, its pool `pool` or else `ownBytes`.
std::unique_ptr<Engine> StartedEngine(Dos& dos, EnginePool pool, size_t ownBytes = Engine::kDefaultFreeMemory);

}  // namespace vx::list_tool
