// What a letter may hold to be printed: the editor warns past these limits and letter
// printing refuses a letter that passes them.
#pragma once

#include <cstddef>

namespace vx {

constexpr size_t kWidestLetter = 70;   // columns in a line
constexpr size_t kLongestLetter = 60;  // lines, with the heading and the top margin when printed

}  // namespace vx
