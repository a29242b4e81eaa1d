// A started engine over a fresh directory, with a fault-injecting Dos (flushes counted, not
// waited for), and the tree checker the index tests run after every change.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/posix_dos.h"
#include "store/engine.h"
#include "store/errors.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/temp_dir.h"

namespace vx::test {

struct StoreFixture : ::testing::Test {
  TempDir dir;
  PosixDos posix{dir.path()};
  FaultDos dos{posix};
  std::unique_ptr<Engine> engine;

  StoreFixture() { dos.SkipFlushes(); }

  // `buffers` page buffers (the reserve of 30000 bytes kept as the program keeps it).
  void Start(int buffers = 64) {
    engine = std::make_unique<Engine>(dos, 30000 + static_cast<size_t>(buffers) * Engine::kBufferCost);
    test::StartEngine(*engine);
    ASSERT_TRUE(engine->EngineOk) << engine->EngineError;
  }
  void SetUp() override { Start(); }

  // A block of 32-byte records with one index.
  FileBlock* Create(const std::string& name, int keyLength = 10, bool duplicates = true, bool journaled = false);
  int32_t Insert(FileBlock* block, const std::string& text);  // record and key, as the program adds
  std::string Record(FileBlock* block, int32_t number);       // its text
  // Every entry of index 1 in order, walked with StepForward.
  std::vector<std::pair<std::string, int32_t>> Walk(FileBlock* block, int index = 1);
  uint16_t Error() const { return engine->EngineError; }
};

// Checks index `index` of an open block against every rule of the tree and the free chain;
// returns "" when it holds, else what is wrong. `entries` receives the entries in order.
std::string CheckIndex(Engine& engine, FileBlock* block, int index, const std::string& homeDir,
                       std::vector<std::pair<std::string, int32_t>>* entries = nullptr);

}  // namespace vx::test
