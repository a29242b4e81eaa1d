// CSV import into a journaled list: a file it takes must leave a list the check passes. The
// CSV file is read from the disk, as the import reads it; the list is kept in memory, with a
// small page pool, so that an input costs no flushes.
#include <sstream>

#include "fuzz_support.h"
#include "list_tool/commands.h"
#include "store/engine.h"
#include "support/memory_dos.h"

namespace {

const vx::EngineOptions kEngine{.poolBytes = 64 * 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("import.csv", {reinterpret_cast<const char*>(data), size});
  vx::MemoryDos dos;
  std::ostringstream out, err;
  vx::list_tool::ImportOptions options;
  options.batchRows = 3;  // several transactions even from a short input
  options.engine = kEngine;
  if (vx::list_tool::Import(dos, "jobfile2", vx::fuzz::ScratchPath("import.csv"), options, out, err) == 0) {
    std::ostringstream checkOut, checkErr;
    if (vx::list_tool::Check(dos, "jobfile2", checkOut, checkErr) != 0)
      vx::fuzz::Fault("an import that succeeded left a list that fails the check:\n" + out.str() + checkOut.str());
    vx::list_tool::Export(dos, "jobfile2", dos.CurrentDirectory() + "/export.csv", checkOut, checkErr, kEngine);
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
