// The list tool's repair on list files from one input (as the list files harness cuts them):
// it refuses, or leaves a list that the check passes, holding every employer it says it kept.
#include <cctype>
#include <sstream>
#include <string>

#include "employer/employer_list.h"
#include "fuzz_support.h"
#include "list_tool/commands.h"
#include "store/engine.h"
#include "support/memory_dos.h"

namespace {

constexpr const char* kBlock = "jobfile2";
// A small page pool, here and in the repair: quick to set up for every input, and pages are
// let go and read again.
const vx::EngineOptions kEngine{.poolBytes = 64 * 1024};

// The employers the rebuilt list holds, as the engine counts them; -1 when it cannot open it.
int CountEmployers(vx::Dos& dos) {
  vx::Engine engine(dos);
  engine.Start(kEngine);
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

// The employers a repair says it kept ("rebuilt jobfile2: N employers"); -1 when it rebuilt
// nothing.
int EmployersRebuilt(const std::string& said) {
  static const std::string kRebuilt = "rebuilt jobfile2: ";
  const size_t at = said.find(kRebuilt);
  if (at == std::string::npos) return -1;
  size_t end = at + kRebuilt.size();
  int count = 0;
  while (end < said.size() && std::isdigit(static_cast<unsigned char>(said[end])))
    count = count * 10 + (said[end++] - '0');
  return end > at + kRebuilt.size() && said.compare(end, 10, " employers") == 0 ? count : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::MemoryDos dos;
  vx::fuzz::PutListFiles(dos, data, size);
  std::ostringstream out, err;
  vx::list_tool::Repair(dos, kBlock, out, err, kEngine);
  const std::string said = out.str();
  if (const int kept = EmployersRebuilt(said); kept >= 0) {
    std::ostringstream checkOut, checkErr;
    if (vx::list_tool::Check(dos, kBlock, checkOut, checkErr) != 0)
      vx::fuzz::Fault("the repaired list fails the check:\n" + said + checkOut.str() + checkErr.str());
    const int held = CountEmployers(dos);
    if (held != kept)
      vx::fuzz::Fault("repair said it kept " + std::to_string(kept) + " employers; the list holds " +
                      std::to_string(held));
  }
  return 0;
}
