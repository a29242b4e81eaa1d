// The record storage engine's state. For now only its start and stop exist, as a stand-in
// that always succeeds; file blocks, the page-buffer pool and indexes come with the engine.
#pragma once

#include <cstdint>

namespace vx {

class Dos;

class Engine {
 public:
  explicit Engine(Dos& dos) : dos_(dos) {}

  bool EngineOk = true;
  uint16_t EngineError = 0;

  // Reserves `reserveBytes` of free memory for the rest of the program and takes
  // `expandedPages` pages of expanded memory; returns the count of page buffers.
  int StartEngine(long reserveBytes, int expandedPages);
  void StopEngine();
  bool Started() const { return started_; }

 private:
  Dos& dos_;
  bool started_ = false;
};

}  // namespace vx
