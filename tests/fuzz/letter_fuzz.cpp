// A letter file: read as letter printing and the word processor read it, checked against the
// page, merged with an employer, and summed up on the summary sheet.
#include "employer/employer.h"
#include "employer/search_criteria.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"
#include "letter/letter_file.h"
#include "print/letter_merge.h"

namespace {

// A fixed employer, so that each merge differs only by what the letter input holds.
vx::EmployerRecord SampleEmployer() {
  vx::EmployerRecord employer;
  employer.Salutation = "Ms";
  employer.FirstName = "Dana";
  employer.LastName = "Whitlock";
  employer.Company = "Harbor Freightworks";
  employer.Address1 = "12 Quay Street";
  employer.Address2 = "Dayton, OH 45402";
  return employer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Empties the scratch directory first, so that nothing left by an earlier input is read along
  // with this one.
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("LETTER.LET", {reinterpret_cast<const char*>(data), size});
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  std::string why;
  // The editor's reading runs only to reach its crashes and hangs; its result and message are not
  // checked.
  vx::ReadLetterForEditing(dos, "LETTER.LET", why);
  if (const auto bytes = vx::ReadLetterBytes(dos, "LETTER.LET", why)) {
    vx::LetterSettings letter;
    letter.pathName = "LETTER.LET";
    // The settings are taken from the input's size so that different inputs reach different
    // margins and salutations: a size of 23 gives a top margin of 3, a left margin of 3 and
    // salutation 1 + 23 % 3 = 3.
    letter.topMargin = static_cast<int>(size % 10);
    letter.leftMargin = static_cast<int>(size % 20);
    letter.salutation = static_cast<vx::SalutationType>(1 + size % 3);
    letter.customized = "Dear Reader:";
    letter.date = vx::Date{1992, 6, 15};
    vx::TakeLetter(*bytes, letter);
    // Each line TakeLetter leaves must fit both the fixed limit and the longestLine the letter
    // itself records.
    for (const std::string& line : letter.lines)
      if (line.size() > vx::kLongestLetterLine || line.size() > letter.longestLine)
        vx::fuzz::Fault("a letter line longer than the reader allows: " + std::to_string(line.size()));
    // The fit check, the merge and the summary sheet run only to reach crashes and hangs; their
    // results are discarded.
    vx::LetterFits(letter);
    vx::LetterFor(letter, SampleEmployer());
    vx::SummarySheet(letter, vx::SearchCriteria{}, 1);
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
