// The personal word list (PERSONAL.DIC in the letter directory) as the word processor reads it
// with the user's dictionary: any bytes open, words are checked, and a word added is known
// when the list is read again.
#include "editor/spelling.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile(vx::kPersonalWords, {reinterpret_cast<const char*>(data), size});
  const std::string list = vx::fuzz::ScratchDir() + "/" + vx::kPersonalWords;
  auto speller = vx::Speller::Open(vx::kDictionaryFolder, "en_US", list);
  if (!speller) return 0;  // no dictionary installed: nothing of this input is read
  for (const char* word : {"letter", "Vocatixx", "employer's", ""}) speller->Correct(word);
  speller->Suggestions("lettr");
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  if (speller->Add("Quuxerly", dos).empty()) {
    speller.reset();
    auto again = vx::Speller::Open(vx::kDictionaryFolder, "en_US", list);
    if (again && !again->Correct("Quuxerly")) vx::fuzz::Fault("an added word is not known in the next run");
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
