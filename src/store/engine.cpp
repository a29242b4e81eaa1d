#include "store/engine.h"

namespace vx {

int Engine::StartEngine(long reserveBytes, int expandedPages) {
  (void)reserveBytes;
  (void)expandedPages;
  (void)dos_;
  EngineOk = true;
  EngineError = 0;
  started_ = true;
  return 0;
}

void Engine::StopEngine() {
  EngineOk = true;
  EngineError = 0;
  started_ = false;
}

}  // namespace vx
