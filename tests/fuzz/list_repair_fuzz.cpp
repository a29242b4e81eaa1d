// The list tool's repair on list files from one input (as the list files harness cuts them):
// it refuses, or leaves a list that the check passes, holding every employer it says it kept.
#include <regex>
#include <sstream>

#include "employer/employer_list.h"
#include "fuzz_support.h"
#include "list_tool/commands.h"
#include "store/engine.h"
#include "support/memory_dos.h"

namespace {

constexpr const char* kBlock = "jobfile2";
// A small page pool, here and in the repair: quick to set up for every input, and pages are
// let go and read again.
constexpr size_t kEngineMemory = 64 * 1024;

// The employers the rebuilt list holds, as the engine counts them; -1 when it cannot open it.
int CountEmployers(vx::Dos& dos) {
  vx::Engine engine(dos, kEngineMemory);
  engine.StartEngine(30000, 0);
  vx::FileBlock* list = nullptr;
  int count = -1;
  if (vx::OpenEmployerList(engine, list, kBlock, true, true).ok()) {
    count = engine.CountRecords(list);
    if (!engine.EngineOk) count = -1;
    engine.CloseBlock(list);
  }
  engine.StopEngine();
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::MemoryDos dos;
  vx::fuzz::PutListFiles(dos, data, size);
  std::ostringstream out, err;
  vx::list_tool::Repair(dos, kBlock, out, err, vx::list_tool::EnginePool{kEngineMemory});
  static const std::regex kRebuilt("rebuilt jobfile2: ([0-9]+) employers");
  std::smatch rebuilt;
  const std::string said = out.str();
  if (std::regex_search(said, rebuilt, kRebuilt)) {
    std::ostringstream checkOut, checkErr;
    if (vx::list_tool::Check(dos, kBlock, checkOut, checkErr) != 0)
      vx::fuzz::Fault("the repaired list fails the check:\n" + said + checkOut.str() + checkErr.str());
    const int kept = std::stoi(rebuilt[1]);
    const int held = CountEmployers(dos);
    if (held != kept)
      vx::fuzz::Fault("repair said it kept " + std::to_string(kept) + " employers; the list holds " +
                      std::to_string(held));
  }
  return 0;
}
