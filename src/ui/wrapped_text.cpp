/*
 * Splits the text at each blank, packs words greedily into the current line, and cuts a word
 * longer than the room left into width-sized pieces.
 */
#include "ui/wrapped_text.h"

#include <algorithm>

namespace vx {

std::vector<std::string> WrappedText(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  // Width zero would leave the cutting loop no room to shorten a word.
  if (width == 0) width = 1;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty() && line.empty()) continue;  // no line starts with a blank it was broken at
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    // With width 3, "abcdefg" on an empty line yields "abc" and "def", leaving "g" as the current
    // line.
    while (line.size() + word.size() > width) {  // a word no line holds
      const size_t room = width - line.size();
      lines.push_back(line.append(word.substr(0, room)));
      line.clear();
      word.remove_prefix(room);
    }
    line += word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace vx
