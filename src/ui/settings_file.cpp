#include "ui/settings_file.h"

#include <set>
#include <vector>

#include "host/cp437.h"
#include "host/text_file.h"

namespace vx {
namespace {

constexpr const char* kSettingsFile = "vocatix.ini";

// "[labels]" -> "labels"; "" when the line is no heading.
std::string SectionOf(const std::string& line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return "";
  return line.substr(1, line.size() - 2);
}

void Split(const std::string& name, std::string& section, std::string& key) {
  const size_t dot = name.find('.');
  section = dot == std::string::npos ? "" : name.substr(0, dot);
  key = dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

Settings ReadSettings(Dos& dos) {
  Settings settings;
  const auto lines = ReadTextLines(dos, kSettingsFile);
  if (!lines) return settings;
  std::string section;
  for (const std::string& line : *lines) {
    if (const std::string heading = SectionOf(line); !heading.empty()) {
      section = heading;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    settings[section + "." + line.substr(0, equals)] = line.substr(equals + 1);
  }
  return settings;
}

std::string UpdateSettings(Dos& dos, const Settings& changes) {
  std::vector<std::string> lines = ReadTextLines(dos, kSettingsFile).value_or(std::vector<std::string>{});
  std::set<std::string> done;
  // Keys already in the file change where they stand.
  std::string section;
  for (std::string& line : lines) {
    if (const std::string heading = SectionOf(line); !heading.empty()) {
      section = heading;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string name = section + "." + line.substr(0, equals);
    if (const auto change = changes.find(name); change != changes.end()) {
      line = line.substr(0, equals + 1) + change->second;
      done.insert(name);
    }
  }
  // New keys at the end of their section, or in a new section at the end of the file.
  for (const auto& [name, value] : changes) {
    if (done.count(name)) continue;
    std::string wanted, key;
    Split(name, wanted, key);
    size_t insertAt = lines.size();
    bool found = false;
    section.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (const std::string heading = SectionOf(lines[i]); !heading.empty()) {
        if (found) {
          insertAt = i;
          break;
        }
        found = heading == wanted;
      }
    }
    if (!found && !wanted.empty()) {
      lines.push_back("[" + wanted + "]");
      insertAt = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += Cp437ToUtf8(line) + "\r\n";  // read as the program's characters
  return WriteFileBytes(dos, kSettingsFile, bytes);
}

}  // namespace vx
