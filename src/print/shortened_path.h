// A path shown in less room than it needs: cut from the left, "..." standing for the folders
// left out, so that the last folders and the file name stay readable.
#pragma once

#include <string>

namespace vx {

// `path` itself when it fits in `width` columns; otherwise "..." and the longest tail that
// starts at a "/" and fits ("/home/jo/letters/COVER.LET" in 20: ".../letters/COVER.LET" is
// too wide, ".../COVER.LET" fits); when even the file name does not, its last characters.
std::string ShortenedPath(const std::string& path, size_t width);

}  // namespace vx
