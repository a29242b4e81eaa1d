// Text broken into lines for a window narrower than it, so that a message is shown whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The words of `text` in lines of at most `width` characters, broken at blanks (blanks between
// words on a line kept as they are); a word longer than a line is broken where the line ends.
// One empty line for an empty text.
std::vector<std::string> WrappedText(std::string_view text, size_t width);

}  // namespace vx
