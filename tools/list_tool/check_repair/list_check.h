// Read-only verification of a list block, straight from its files (it does not trust the
// engine's own reading): data file header and size, free chain, index tree and free pages,
// that every record in use holds an employer and has exactly one index entry under its
// company key, and that the journal is one. The files are read a piece at a time.
#pragma once

#include <string>
#include <vector>

#include "host/dos.h"

namespace vx::list_tool {

struct CheckReport {
  std::vector<std::string> problems;
  std::vector<std::string> facts;  // what was found, for the report
  // Bytes the list never reads that are not as the engine writes them (a trailing piece of a
  // slot or page): worth knowing, no damage.
  std::vector<std::string> notes;
  bool ok() const { return problems.empty(); }
};

CheckReport CheckList(Dos& dos, const std::string& blockName);

}  // namespace vx::list_tool
