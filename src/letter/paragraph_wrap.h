// The one wrapping rule of letters, for the word processor's typing and the mail merge's
// fields: a paragraph is a run of non-empty lines, and a line that begins with a blank or a tab
// starts a new one. A line grown past the letter's width is broken at its last blank that
// leaves at most that width (a word longer than the width is cut at it); the words after the
// break are carried to the start of the next line when that line continues the paragraph, and
// onto a line of their own otherwise, wrapping on down as far as needed. Short lines are never
// joined, so an address block keeps its breaks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "letter/letter_limits.h"

namespace vx {

// Wraps `lines` from line `at` on; returns the index of the last line it changed or made (`at`
// when line `at` was no longer than `width`). The work is in proportion to the text it moves,
// however long the line. `beforeJoining` is told of each line below `at` before words are
// carried into it, while it still stands as it was (the editor's undo keeps it then).
size_t WrapFrom(std::vector<std::string>& lines, size_t at, size_t width = kWidestLetter,
                const std::function<void(size_t line)>& beforeJoining = {});

// Does `line` continue the paragraph of the line above it?
bool ContinuesParagraph(const std::string& line);

// The lines first..last of one paragraph.
struct ParagraphSpan {
  size_t first = 0, last = 0;
};

// The paragraph that holds line `at` (an empty line is a paragraph of its own).
ParagraphSpan ParagraphAt(const std::vector<std::string>& lines, size_t at);

// Joins the lines of the paragraph that holds line `at` (one blank between them, the first
// line's indent kept) and wraps the result by the rule above: the words pulled up that
// deleting left short. Returns the paragraph's lines afterwards.
ParagraphSpan RefillParagraph(std::vector<std::string>& lines, size_t at, size_t width = kWidestLetter);

}  // namespace vx
