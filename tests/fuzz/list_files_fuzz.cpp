// List files from one input (data, index, journal: see CutInput) through the engine and the
// list tool: check, open, walk both ways, count, export, a journaled add and remove, check
// again. Damage must end in an error; a list that checked clean must stay clean.
#include <sstream>

#include "employer/employer_list.h"
#include "fuzz_support.h"
#include "list_tool/commands.h"
#include "store/engine.h"
#include "support/memory_dos.h"

namespace {

constexpr const char* kBlock = "jobfile2";
// A small page pool, here and in the tool's commands: quick to set up for every input, and
// pages are let go and read again.
const vx::EngineOptions kEngine{.poolBytes = 64 * 1024};
// More steps than any input of a fuzzer's length can hold entries: a walk past it goes round.
constexpr int kMostSteps = 1000000;

int Walk(vx::Engine& engine, vx::FileBlock* list, bool forward) {
  engine.ResetPosition(list, 0);
  int steps = 0;
  for (;;) {
    int32_t record = 0;
    std::string key;
    if (forward)
      engine.StepForward(list, 0, record, key);
    else
      engine.StepBack(list, 0, record, key);
    if (!engine.EngineOk) return steps;
    if (++steps > kMostSteps) vx::fuzz::Fault("a walk over the index does not end");
  }
}

// Adds one employer and removes it again, as the browser does; true when both went through.
bool AddAndRemove(vx::Engine& engine, vx::FileBlock* list) {
  vx::EmployerRecord employer;
  employer.Company = "Fuzzed Company";
  employer.LastName = "Tester";
  employer.State = "OH";
  int32_t record = 0;
  if (!vx::AddEmployer(engine, list, employer, record).ok()) return false;
  return vx::RemoveEmployer(engine, list, record, employer).ok();
}

// Opens the list through the engine and works on it; true when the add and remove went through.
bool WorkOnList(vx::Dos& dos) {
  vx::Engine engine(dos);
  engine.Start(kEngine);
  vx::FileBlock* list = nullptr;
  bool changed = false;
  if (vx::OpenEmployerList(engine, list, kBlock, false, true).ok()) {
    Walk(engine, list, true);
    Walk(engine, list, false);
    engine.CountRecords(list);
    changed = AddAndRemove(engine, list);
    engine.CloseBlock(list);
    changed = changed && engine.EngineOk;
  }
  engine.StopEngine();
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::MemoryDos dos;
  vx::fuzz::PutListFiles(dos, data, size);
  std::ostringstream out, err;
  const bool clean = vx::list_tool::Check(dos, kBlock, out, err) == 0;
  const bool changed = WorkOnList(dos);
  vx::list_tool::Export(dos, kBlock, dos.CurrentDirectory() + "/export.csv", out, err, kEngine);
  if (clean && changed && vx::list_tool::Check(dos, kBlock, out, err) != 0)
    vx::fuzz::Fault("a list that checked clean fails the check after an add and a remove:\n" + out.str() + err.str());
  return 0;
}
