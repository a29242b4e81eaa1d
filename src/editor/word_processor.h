// Main-menu item 3: choosing a letter file (one of the *.LET files of the remembered letter
// directory, or a new one by name) and editing it.
#pragma once

#include <optional>
#include <string>

namespace vx {

struct Program;

void EditLetters(Program& program);

// The letter chosen in item 3's first window: its path, and whether it starts empty.
struct ChosenLetter {
  std::string path;
  bool isNew = false;
};
std::optional<ChosenLetter> ChooseLetterToEdit(Program& program);

}  // namespace vx
