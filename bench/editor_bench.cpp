// vocatix-bench editor [N]: the word processor on a letter of N lines (default 10,000), headless,
// without spelling and with it.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "benches.h"
#include "editor/letter_editor.h"
#include "editor/word_processor.h"

namespace bench {

// Item 3 on a letter of `lines` lines, headless: opening it from the pick list, paging down
// through all of it, and saving it after one change, without a dictionary; then, with
// spelling on (the en_US dictionary), opening a letter of as many lines that starts with a
// paragraph of 40 and typing a sentence at that paragraph's start, each key reflowing it.
// Each key's work is the time between the program's waits for keys (the headless console
// hands keys over at once).
int EditorBench(int lines) {
  const std::string home = ScratchDirectory();
  {
    std::ofstream letter(home + "/LONG.LET", std::ios::binary);
    for (int i = 0; i < lines; ++i)
      letter << "Line " << i << " of a long letter, written to see the word processor keep up.\r\n";
  }
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  ::setenv("VOCATIX_DICTIONARIES", home.c_str(), 1);  // no dictionary there
  HeadlessRun run(home);
  run.program.letterDirectory = home + "/";
  std::vector<Clock::time_point> waits;
  run.device.OnWait([&](const vx::Screen&) { waits.push_back(Clock::now()); });
  const int pages = lines / (vx::kLetterRows - 1) + 1;
  run.device.Press({vx::key::kReturn, vx::key::kReturn});  // the pick list's first letter
  for (int i = 0; i < pages; ++i) run.device.Press(vx::key::kPgDn);
  run.device.Press({'x', vx::key::F(2), vx::key::kEsc});
  const auto start = Clock::now();
  vx::EditLetters(run.program);
  const double total = SecondsSince(start);
  ::unsetenv("VOCATIX_DICTIONARIES");
  // Waits: name prompt, pick list, the opened letter, one after each page, 'x', F2.
  const size_t opened = 2, paged = opened + static_cast<size_t>(pages), saved = paged + 2;
  bool whole = waits.size() == saved + 1 && std::filesystem::file_size(home + "/LONG.BAK") > 0;
  if (whole) {
    std::printf("figure: editor_open %.2f ms (%d lines)\n", ms(waits[opened - 1], waits[opened]), lines);
    std::printf("figure: editor_page_down %.3f ms/key\n", ms(waits[opened], waits[paged]) / pages);
    std::printf("figure: editor_save %.2f ms\n", ms(waits[saved - 1], waits[saved]));
  }
  std::fprintf(stderr, "editor: %zu waits, %.2f s in all\n", waits.size(), total);
  std::filesystem::remove_all(home + "/LONG.LET");
  std::filesystem::remove_all(home + "/LONG.BAK");

  // With spelling: a 40-line paragraph, then the rest of the letter.
  {
    std::ofstream letter(home + "/PARA.LET", std::ios::binary);
    for (int i = 0; i < 40; ++i) letter << "Words of a paragraph that runs on for forty lines, line " << i << ".\r\n";
    letter << "\r\n";
    for (int i = 41; i < lines; ++i)
      letter << "Line " << i << " of a long letter, written to see the word processor keep up.\r\n";
  }
  // Opening: the letter on the screen, taking keys, while the dictionary loads beside it.
  {
    HeadlessRun opening(home);
    opening.program.letterDirectory = home + "/";
    std::vector<Clock::time_point> openWaits;
    opening.device.OnWait([&](const vx::Screen&) { openWaits.push_back(Clock::now()); });
    opening.device.Press({vx::key::kReturn, vx::key::kReturn, vx::key::kEsc});
    vx::EditLetters(opening.program);
    if (openWaits.size() == opened + 1)
      std::printf("figure: editor_open_spell %.2f ms\n", ms(openWaits[opened - 1], openWaits[opened]));
    else
      whole = false;
  }
  // Typing as a person types, each key when the program waits: the first wait comes once the
  // letter is shown with its spelling.
  const std::string sentence = "I would like to apply for the post you advertised last week. ";
  HeadlessRun spelt(home);
  spelt.program.letterDirectory = home + "/";
  std::vector<Clock::time_point> spellWaits;
  std::string status;
  spelt.device.OnWait([&](const vx::Screen& screen) {
    spellWaits.push_back(Clock::now());
    if (spellWaits.size() == opened + 1) status = screen.RowText(1);  // the opened letter's
  });
  spelt.device.Press({vx::key::kReturn, vx::key::kReturn});
  for (char c : sentence) spelt.device.PressAtWait(static_cast<uint8_t>(c));
  spelt.device.PressAtWait(vx::key::kEsc);
  spelt.device.PressAtWait('n');
  vx::EditLetters(spelt.program);
  // Waits: name prompt, pick list, the opened letter, one after each key typed, the question.
  const size_t typed = opened + sentence.size();
  const bool spelling = status.find("No dictionary") == std::string::npos;
  if (spellWaits.size() == typed + 2 && spelling) {
    std::printf("figure: editor_spelling_shown %.2f ms\n", ms(spellWaits[opened - 1], spellWaits[opened]));
    std::printf("figure: editor_type_in_paragraph %.3f ms/key\n",
                ms(spellWaits[opened], spellWaits[typed]) / static_cast<double>(sentence.size()));
  } else {
    std::fprintf(stderr, "editor: %zu waits with spelling (no en_US dictionary?)\n", spellWaits.size());
    whole = false;
  }
  std::filesystem::remove_all(home);
  return whole ? 0 : 1;
}

}  // namespace bench
