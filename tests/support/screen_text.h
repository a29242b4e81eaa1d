// Reading the headless screen in tests.
#pragma once

#include <string>

#include "screen/screen.h"

namespace vx::test {

// True when every cell of the run has the attribute.
bool AttrRun(const Screen& screen, int col, int row, int length, uint8_t attr);

// Column where `text` starts on `row`, or 0.
int FindOnRow(const Screen& screen, int row, const std::string& text);

}  // namespace vx::test
