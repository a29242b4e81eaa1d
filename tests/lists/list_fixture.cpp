/*
 * Builds an employer list on disk for tests: it creates a block with one company index, encodes
 * each given employer into a record, adds the record and its company key, then closes the block.
 */
#include "list_fixture.h"

#include <gtest/gtest.h>

namespace vx::test {

void WriteList(Program& program, const std::string& block, const std::vector<Employer>& employers) {
  Engine& engine = program.engine;
  // The engine is stopped at the end only when this call started it, so a caller that had already
  // started it keeps it running.
  const bool started = engine.Started();
  if (!started) engine.StartEngine(30000, 0);
  engine.CreateBlock(block, kEmployerRecordSize, 1, {{kCompanyKeyLength, true}});
  FileBlock* list = nullptr;
  engine.OpenBlock(list, block, false, false);
  ASSERT_TRUE(engine.EngineOk) << engine.EngineError;
  for (const Employer& e : employers) {
    EmployerRecord r = NewEmployerRecord();
    r.Company = e.company;
    r.LastName = e.lastName;
    r.State = e.state;
    r.StateNumber = static_cast<uint16_t>(StateNumberOf(e.state));
    if (!e.jobFunctions.empty()) r.JobFunctions = e.jobFunctions;
    r.Locked = static_cast<uint16_t>(e.locked);
    const EmployerBytes bytes = EncodeEmployer(r);
    int32_t number = 0;
    engine.InsertRecord(list, number, bytes.data());
    engine.InsertKey(list, 1, number, CompanyKey(r, 1));
    ASSERT_TRUE(engine.EngineOk) << engine.EngineError;
  }
  engine.CloseBlock(list);
  if (!started) engine.StopEngine();
}

}  // namespace vx::test
