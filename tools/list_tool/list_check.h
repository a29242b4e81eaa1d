// Read-only verification of a list block, straight from its files (it does not trust the
// engine's own reading): data file header and size, free chain, index tree and free pages,
// and that every record in use has exactly one index entry under its company key.
#pragma once

#include <string>
#include <vector>

#include "platform/dos.h"

namespace vx::lists {

struct CheckReport {
  std::vector<std::string> problems;
  std::vector<std::string> facts;  // what was found, for the report
  bool ok() const { return problems.empty(); }
};

CheckReport CheckList(Dos& dos, const std::string& blockName);

// The whole file through the Dos services; false when it cannot be read.
bool ReadWholeFile(Dos& dos, const std::string& name, std::string& bytes);

}  // namespace vx::lists
