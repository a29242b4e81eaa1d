#include "letter/paragraph_wrap.h"

#include <algorithm>
#include <iterator>

namespace vx {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the line text[from..] (longer than `width`) breaks: the last blank that leaves a head
// of at most `width` columns and of some text; `width` itself (a cut) when there is none.
size_t BreakAt(const std::string& text, size_t from, size_t width) {
  for (size_t at = from + width; at > from; --at) {
    if (!IsBlank(text[at])) continue;
    size_t head = at;
    while (head > from && IsBlank(text[head - 1])) --head;
    if (head > from) return at;
  }
  return from + width;
}

}  // namespace

bool ContinuesParagraph(const std::string& line) { return !line.empty() && !IsBlank(line[0]); }

// The text still to be laid out is rest[from..]: each line broken off it is copied once, and
// the rest never is, so that a line of a megabyte costs a megabyte and not its square. Lines
// made below the paragraph's end are inserted together at the end.
size_t WrapFrom(std::vector<std::string>& lines, size_t at, size_t width,
                const std::function<void(size_t line)>& beforeJoining) {
  if (at >= lines.size() || lines[at].size() <= width) return at;
  std::string rest = std::move(lines[at]);
  size_t from = 0;
  size_t line = at;  // where rest[from..] goes
  std::vector<std::string> made;
  size_t firstMade = lines.size();
  const auto place = [&](std::string text) {
    if (line < firstMade)
      lines[line] = std::move(text);
    else
      made.push_back(std::move(text));
  };
  while (rest.size() - from > width) {
    const size_t cut = BreakAt(rest, from, width);
    size_t headEnd = cut;
    while (headEnd > from && IsBlank(rest[headEnd - 1])) --headEnd;
    size_t tailStart = cut;
    while (tailStart < rest.size() && IsBlank(rest[tailStart])) ++tailStart;
    place(rest.substr(from, headEnd - from));
    from = tailStart;
    if (from == rest.size()) break;  // only blanks went past the edge
    ++line;
    if (line < firstMade && line < lines.size() && ContinuesParagraph(lines[line])) {
      if (beforeJoining) beforeJoining(line);
      rest.append(" ").append(lines[line]);
    } else if (line < firstMade) {
      firstMade = line;
    }
  }
  if (from < rest.size()) place(rest.substr(from));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(firstMade, lines.size())),
               std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  return line;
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
