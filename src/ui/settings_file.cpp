#include "ui/settings_file.h"

#include <optional>
#include <set>
#include <vector>

#include "host/cp437.h"
#include "host/text_file.h"

namespace vx {
namespace {

constexpr const char* kSettingsFile = "vocatix.ini";
// A settings file is a few hundred bytes; a larger one is not ours to read whole.
constexpr size_t kLargestFile = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file: its text and the line end it had ("\r\n", "\n", or "" at the end of
// the file), so that a line nobody changes is written back byte for byte.
struct Line {
  std::string text;
  std::string end;
};

// The file's lines, nothing when it does not exist; a failure to read it in `why`.
std::vector<Line> ReadLines(Dos& dos, std::string& why) {
  std::vector<Line> lines;
  auto file = dos.Open(kSettingsFile, OpenMode::ReadOnly);
  if (!file.ok()) {
    if (file.error != dos_error::kFileNotFound && file.error != dos_error::kPathNotFound)
      why = DosErrorText(file.error);
    return lines;
  }
  std::string bytes;
  char buffer[4096];
  while (why.empty()) {
    const auto got = dos.Read(file.value, buffer, sizeof buffer);
    if (!got.ok()) why = DosErrorText(got.error);
    if (!got.ok() || got.value == 0) break;
    bytes.append(buffer, got.value);
    if (bytes.size() > kLargestFile) why = "it is larger than a settings file can be";
  }
  dos.Close(file.value);
  if (!why.empty()) return lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t lf = bytes.find('\n', at);
    const size_t next = lf == std::string::npos ? bytes.size() : lf + 1;
    Line line{bytes.substr(at, next - at), ""};
    const size_t endAt = line.text.back() != '\n'                              ? line.text.size()
                         : line.text.size() > 1 && line.text.end()[-2] == '\r' ? line.text.size() - 2
                                                                               : line.text.size() - 1;
    line.end = line.text.substr(endAt);
    line.text.resize(endAt);
    lines.push_back(std::move(line));
    at = next;
  }
  return lines;
}

// The text a line holds for the program: a UTF-8 byte-order mark before the first is not part of it.
std::string_view Content(const std::vector<Line>& lines, size_t i) {
  std::string_view text = lines[i].text;
  if (i == 0 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// "[labels]" -> "labels"; nothing when the line is no heading.
std::optional<std::string> SectionOf(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return std::string(line.substr(1, line.size() - 2));
}

// Where "key=" ends in a setting's line; nothing for a line that sets nothing.
std::optional<size_t> EqualsOf(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return equals;
}

void Split(const std::string& name, std::string& section, std::string& key) {
  const size_t dot = name.find('.');
  section = dot == std::string::npos ? "" : name.substr(0, dot);
  key = dot == std::string::npos ? name : name.substr(dot + 1);
}

// Where a new key of `wanted` goes: after the last line of that section (before the next
// heading); nothing when the file has no such section.
std::optional<size_t> SectionEnd(const std::vector<Line>& lines, const std::string& wanted) {
  bool inside = wanted.empty();  // keys of no section stand before the first heading
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto heading = SectionOf(Content(lines, i));
    if (heading && inside) return i;
    if (heading) inside = *heading == wanted;
  }
  if (inside) return lines.size();
  return std::nullopt;
}

// A new line before line `at`; a last line without its end gets one first.
void InsertLine(std::vector<Line>& lines, size_t at, std::string text) {
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), "\r\n"});
}

}  // namespace

Settings ReadSettings(Dos& dos) {
  Settings settings;
  std::string why;
  const std::vector<Line> lines = ReadLines(dos, why);
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Content(lines, i);
    if (const auto heading = SectionOf(line)) {
      section = *heading;
      continue;
    }
    if (const auto equals = EqualsOf(line))
      settings[section + "." + std::string(line.substr(0, *equals))] = std::string(line.substr(*equals + 1));
  }
  return settings;
}

std::string UpdateSettings(Dos& dos, const Settings& changes) {
  for (const auto& [name, value] : changes)
    if (value.find_first_of("\r\n") != std::string::npos) return "the setting " + name + " holds a line break";
  std::string why;
  std::vector<Line> lines = ReadLines(dos, why);
  if (!why.empty()) return std::string(kSettingsFile) + " could not be read: " + why;
  std::set<std::string> done;
  // Keys already in the file change where they stand, their line ends as they were.
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Content(lines, i);
    if (const auto heading = SectionOf(line)) {
      section = *heading;
      continue;
    }
    const auto equals = EqualsOf(line);
    if (!equals) continue;
    const std::string name = section + "." + std::string(line.substr(0, *equals));
    if (const auto change = changes.find(name); change != changes.end()) {
      lines[i].text.resize(lines[i].text.size() - line.size() + *equals + 1);
      lines[i].text += change->second;
      done.insert(name);
    }
  }
  // New keys at the end of their section, or in a new section at the end of the file.
  for (const auto& [name, value] : changes) {
    if (done.count(name)) continue;
    std::string wanted, key;
    Split(name, wanted, key);
    auto at = SectionEnd(lines, wanted);
    if (!at) {
      InsertLine(lines, lines.size(), "[" + wanted + "]");
      at = lines.size();
    }
    InsertLine(lines, *at, key + "=" + value);
  }
  std::string bytes;
  for (const Line& line : lines) bytes += line.text + line.end;
  return WriteFileBytes(dos, kSettingsFile, bytes);
}

std::string SettingAsCp437(const std::string& value) {
  size_t unmapped = 0;
  return Utf8ToCp437(value, unmapped).value_or(value);
}

std::string Cp437AsSetting(const std::string& text) { return Cp437ToUtf8(text); }

}  // namespace vx
