/*
 * Turns a block name into its five file names: spaces dropped, a "data;index" form giving the
 * index file its own stem, each stem given a fixed extension and cut to 64 characters.
 */
#include <algorithm>

#include "store/file_block.h"

namespace vx {
namespace {

// Replaces the part's extension (a '.' with no '\' or '/' after it) or appends one; cut to 64.
std::string WithExtension(const std::string& part, const std::string& extension) {
  std::string name = part;
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos) name.erase(dot);
  name += "." + extension;
  if (name.size() > 64) name.resize(64);
  return name;
}

}  // namespace

BlockFileNames FileNamesOf(const std::string& blockName) {
  std::string name = blockName.substr(0, 192);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  std::string a = name, b = name;
  const size_t first = name.find(';');
  if (first != std::string::npos) {
    a = name.substr(0, first);
    const size_t second = name.find(';', first + 1);
    // For "a;b;c" the index stem is "b": the text between the first and the second ';', or to the
    // end when there is no second.
    b = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  }
  return BlockFileNames{WithExtension(a, "DAT"), WithExtension(b, "IX"), WithExtension(a, "DIA"),
                        WithExtension(a, "NEW"), WithExtension(a, "RPL")};
}

}  // namespace vx
