// mailings.csv as the browser and vocatix-lists read it, then appended to: every line read
// must write as a line that reads back as itself, and a batch appended must read back after
// what was there.
#include "employer/mailing_record.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile(vx::kMailingsFile, {reinterpret_cast<const char*>(data), size});
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  std::string why;
  const std::vector<vx::Mailing> before = vx::ReadMailings(dos, why);
  // A line read may hold what has no form in the record (a NUL shows as a blank): written once
  // it must then read back as itself.
  for (const vx::Mailing& m : before) {
    const auto written = vx::ParseMailingLine(vx::MailingLine(m));
    if (!written) vx::fuzz::Fault("a mailing read does not write as a line");
    const auto again = vx::ParseMailingLine(vx::MailingLine(*written));
    if (!again || vx::MailingLine(*again) != vx::MailingLine(*written)) vx::fuzz::Fault("a mailing does not read back");
  }
  vx::Mailing added{"2026-12-14T09:00:00", "letter", "CORVANTA", "Acme", "Ann Lee", "COVER.LET", "x"};
  if (vx::AppendMailings(dos, {added}).empty()) {
    const std::vector<vx::Mailing> after = vx::ReadMailings(dos, why);
    if (after.empty() || vx::MailingLine(after.back()) != vx::MailingLine(added))
      vx::fuzz::Fault("the appended mailing is not the last line read back");
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
