// What a shell command prints on its standard output (for tests that read PDFs with poppler's
// tools and the like).
#pragma once

#include <string>

namespace vx::test {

std::string CommandOutput(const std::string& command);

}  // namespace vx::test
