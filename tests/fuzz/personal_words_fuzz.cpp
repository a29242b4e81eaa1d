// The personal word list (PERSONAL.DIC in the letter directory) as the word processor reads it
// with the user's dictionary: any bytes open, words are checked, and a word added is known
// when the list is read again.
//
// The dictionary takes far longer to load than an input to read: it is loaded once for many
// inputs, each input's list read into it. A second one reads the list again after a word is
// added, so that the word is known only from the file; each input adds a word never added
// before. Both are loaded anew now and then, so that the words of many lists do not pile up.
#include <memory>
#include <string>

#include "editor/spelling.h"
#include "fuzz_support.h"
#include "host/posix_dos.h"

namespace {

constexpr int kInputsPerLoad = 1000;

struct Spellers {
  std::unique_ptr<vx::Speller> first, again;
  int inputs = 0;
};

// The two spellers, loaded when due; none when no dictionary is installed.
Spellers& Loaded(const std::string& list) {
  static Spellers spellers;
  if (spellers.inputs++ % kInputsPerLoad == 0) {
    spellers.first = vx::Speller::Open(vx::kDictionaryFolder, "en_US", list);
    spellers.again = vx::Speller::Open(vx::kDictionaryFolder, "en_US", list);
  }
  return spellers;
}

// A word of letters that no earlier input added: "Quuxerly" and the input's number in letters.
std::string NewWord(int input) {
  std::string word = "Quuxerly";
  for (int n = input; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile(vx::kPersonalWords, {reinterpret_cast<const char*>(data), size});
  const std::string list = vx::fuzz::ScratchDir() + "/" + vx::kPersonalWords;
  Spellers& spellers = Loaded(list);
  if (!spellers.first || !spellers.again) return 0;  // no dictionary installed: nothing of this input is read
  spellers.first->TakePersonalList(list);
  for (const char* word : {"letter", "Vocatixx", "employer's", ""}) spellers.first->Correct(word);
  spellers.first->Suggestions("lettr");
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  const std::string added = NewWord(spellers.inputs);
  if (spellers.first->Add(added, dos).empty()) {
    spellers.again->TakePersonalList(list);
    if (!spellers.again->Correct(added)) vx::fuzz::Fault("an added word is not known in the next run");
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
