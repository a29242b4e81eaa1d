// jobaddr.dat as item 5 reads it: five lines of at most 31 characters, whatever the file
// holds, printed on a label and an envelope.
#include "employer/employer.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"
#include "print/labels_and_envelopes.h"
#include "screen/headless.h"
#include "ui/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("jobaddr.dat", {reinterpret_cast<const char*>(data), size});
  vx::HeadlessDevice device;
  vx::Console console(device);
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  vx::FixedClock clock(vx::Date{1992, 6, 15});
  vx::Program program(console, dos, clock);
  const vx::ReturnAddress address = vx::ReadReturnAddress(program);
  for (const std::string& line : address)
    if (line.size() > 31) vx::fuzz::Fault("a return address line of " + std::to_string(line.size()) + " characters");
  vx::EmployerRecord employer;
  employer.Company = "Harbor Freightworks";
  employer.LastName = "Whitlock";
  vx::ReturnLabel(address);
  vx::Envelope(address, employer);
  vx::fuzz::EmptyScratchDir();
  return 0;
}
