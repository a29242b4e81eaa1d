// jobrefer.dat as start-up reads it: any content gives a reference number, and the number
// written back is the one the next start reads.
#include <cstdlib>

#include "app/startup.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("jobrefer.dat", {reinterpret_cast<const char*>(data), size});
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  const int32_t first = vx::AdvanceReferenceNumber(dos);
  if (std::abs(static_cast<int64_t>(first)) > 1000000001)
    vx::fuzz::Fault("a reference number out of range: " + std::to_string(first));
  const int32_t second = vx::AdvanceReferenceNumber(dos);
  if (second != first + 1 && !(first > 1000000000 && second == 1))
    vx::fuzz::Fault("the reference number written back (" + std::to_string(first) + ") was read as " +
                    std::to_string(second - 1));
  vx::fuzz::EmptyScratchDir();
  return 0;
}
