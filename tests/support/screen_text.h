// Reading the headless screen in tests.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/screen.h"

namespace vx::test {

// True when every cell of the run has the attribute.
bool AttrRun(const Screen& screen, int col, int row, int length, uint8_t attr);

// Column where `text` starts on `row`, or 0.
int FindOnRow(const Screen& screen, int row, const std::string& text);

// The whole screen as it looks: 25 lines, each cell's CP437 glyph in UTF-8 (boxes and
// blocks as they show), blanks at the end of a line and blank lines at the end left out.
std::string ScreenText(const Screen& screen);

// Compares the whole screen with `expected`, written as ScreenText gives it (blanks at line
// ends and a newline at either end do not count, so a raw string may open and close on
// lines of its own). A difference fails the test at the caller's line, with both screens
// shown and the differing rows marked.
void ExpectScreen(const Screen& screen, std::string_view expected,
                  std::source_location where = std::source_location::current());
void ExpectScreen(Console& console, std::string_view expected,
                  std::source_location where = std::source_location::current());

}  // namespace vx::test
