/*
 * Builds a list file for a test by running the program's own engine calls: the list is created,
 * then opened, then filled with one record per Employer, in the order given, and finally closed.
 */
#include "support/list_fixture.h"

#include <gtest/gtest.h>

#include "employer/employer_list.h"
#include "support/engine_start.h"

namespace vx::test {

void WriteList(Program& program, const std::string& block, const std::vector<Employer>& employers) {
  Engine& engine = program.engine;
  const bool started = engine.Started();
  // The engine is started here only when the caller has not started it, and stopped at the end
  // only in that case, so a caller's running engine is left running.
  if (!started) test::StartEngine(engine);
  ASSERT_TRUE(CreateEmployerList(engine, block).ok());
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, block, false, false).ok()) << engine.EngineError;
  for (const Employer& e : employers) {
    EmployerRecord r = NewEmployerRecord();
    r.Company = e.company;
    r.LastName = e.lastName;
    r.State = e.state;
    // The state number is derived from the state text, so the two always agree in the records
    // written.
    r.StateNumber = static_cast<uint16_t>(StateNumberOf(e.state));
    // An empty jobFunctions keeps whatever NewEmployerRecord put there rather than writing an
    // empty value.
    if (!e.jobFunctions.empty()) r.JobFunctions = e.jobFunctions;
    r.Locked = static_cast<uint16_t>(e.locked);
    r.Address1 = e.address1;
    r.Address2 = e.address2;
    int32_t number = 0;
    ASSERT_TRUE(AddEmployer(engine, list, r, number).ok()) << engine.EngineError;
  }
  engine.CloseBlock(list);
  if (!started) engine.StopEngine();
}

}  // namespace vx::test
