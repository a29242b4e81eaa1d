// vocatix-bench letters [N]: N letters (default 10,000) merged from SAMPLE1.LET over an N-employer
// list to a dir: port, headless, against the floor of writing the same bytes with one buffered
// write loop, synced once; then the same with four field markers in the letter ("letters_fields").

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench_support.h"
#include "benches.h"
#include "host/text_file.h"
#include "print/letters.h"
#include "printers/printer_ports.h"
#include "write_floor.h"

namespace bench {
namespace {

// `fields`: the sample letter with four field markers in its first paragraph, so that every
// letter is merged and its paragraph refilled.
int LettersRun(int count, bool fields) {
  const std::string home = ScratchDirectory();
  AddEmployers(home, "jobfile1", count, false);
  std::vector<double> ours;
  for (int turn = 0; turn < 3; ++turn) {  // each job a file of its own: 0001, 0002, 0003
    HeadlessRun run(home);
    vx::HeadlessDevice& device = run.device;
    vx::Program& program = run.program;
    program.printers.port[0] = vx::PortFor("dir:PRINTOUT", home);
    program.letterDirectory = run.dos.CurrentDirectory() + "/";
    std::vector<std::string> letter = vx::SampleLetterLines();
    if (fields) {
      letter.insert(letter.begin(), "<<FirstName>> <<LastName>>, I hope to join <<Company>>, <<State>>.");
      (void)vx::WriteTextLines(run.dos, "SAMPLE1.LET", letter);
    } else {
      vx::WriteSampleLetter(run.dos);
    }
    // The path and the letter as offered, the list and the options as they open, the printer
    // ready (a folder port does not pause after the first letter).
    for (vx::KeyCode k :
         {vx::key::kReturn, vx::key::kReturn, vx::key::kF10, vx::key::kF10, vx::key::kReturn, vx::key::kReturn})
      device.PressAtWait(k);  // ... and where the printout is
    const auto start = Clock::now();
    vx::PrintLetters(program);
    ours.push_back(SecondsSince(start));
  }
  const bool printed =
      PrintAgainstFloor(fields ? "letters_fields" : "letters", home + "/PRINTOUT/0001-letters.prn", ours);
  std::filesystem::remove_all(home);
  return printed ? 0 : 1;
}

}  // namespace

int LettersBench(int count) { return LettersRun(count, false) | LettersRun(count, true); }

}  // namespace bench
