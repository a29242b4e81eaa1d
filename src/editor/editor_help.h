// The word processor's help window (F1 or Ctrl-G): every key of the editor, until Esc or Return.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct Program;

// The window's lines: a key and what it does.
const std::vector<std::pair<std::string, std::string>>& EditorKeys();

void ShowEditorHelp(Program& program);

}  // namespace vx
