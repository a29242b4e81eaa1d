#include "letter/paragraph_wrap.h"

namespace vx {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where a line longer than `width` breaks: the last blank that leaves a head of at most
// `width` columns and of some text; `width` itself (a cut) when there is none.
size_t BreakAt(const std::string& line, size_t width) {
  for (size_t at = width; at > 0; --at) {
    if (!IsBlank(line[at])) continue;
    size_t head = at;
    while (head > 0 && IsBlank(line[head - 1])) --head;
    if (head > 0) return at;
  }
  return width;
}

}  // namespace

bool ContinuesParagraph(const std::string& line) { return !line.empty() && !IsBlank(line[0]); }

size_t WrapFrom(std::vector<std::string>& lines, size_t at, size_t width) {
  size_t last = at;
  for (size_t i = at; i < lines.size() && lines[i].size() > width; ++i) {
    std::string& line = lines[i];
    const size_t cut = BreakAt(line, width);
    size_t tailStart = cut;
    while (tailStart < line.size() && IsBlank(line[tailStart])) ++tailStart;
    std::string tail = line.substr(tailStart);
    size_t headEnd = cut;
    while (headEnd > 0 && IsBlank(line[headEnd - 1])) --headEnd;
    line.resize(headEnd);
    last = i;
    if (tail.empty()) break;  // only blanks went past the edge
    if (i + 1 < lines.size() && ContinuesParagraph(lines[i + 1]))
      lines[i + 1] = tail + " " + lines[i + 1];
    else
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    last = i + 1;
  }
  return last;
}

ParagraphSpan ParagraphAt(const std::vector<std::string>& lines, size_t at) {
  ParagraphSpan span{at, at};
  if (lines[at].empty()) return span;
  while (span.first > 0 && ContinuesParagraph(lines[span.first]) && !lines[span.first - 1].empty()) --span.first;
  while (span.last + 1 < lines.size() && ContinuesParagraph(lines[span.last + 1])) ++span.last;
  return span;
}

ParagraphSpan RefillParagraph(std::vector<std::string>& lines, size_t at, size_t width) {
  const ParagraphSpan span = ParagraphAt(lines, at);
  std::string joined;
  for (size_t i = span.first; i <= span.last; ++i) {
    std::string line = lines[i];
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    if (line.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  const auto first = lines.begin() + static_cast<std::ptrdiff_t>(span.first);
  lines.erase(first + 1, lines.begin() + static_cast<std::ptrdiff_t>(span.last) + 1);
  lines[span.first] = std::move(joined);
  // Alone on its line now, so the wrap cannot carry words into the next paragraph.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(span.first) + 1, std::string());
  const size_t last = WrapFrom(lines, span.first, width);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  return {span.first, last};
}

}  // namespace vx
