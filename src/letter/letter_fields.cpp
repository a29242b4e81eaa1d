#include "letter/letter_fields.h"

#include <cctype>
#include <string_view>

#include "employer/employer.h"
#include "letter/paragraph_wrap.h"

namespace vx {
namespace {

struct FieldName {
  const char* name;
  size_t widest;  // the longest value an employer can give it
};

// By LetterField; the widths are the record's, the salutation with its full stop, the date
// "September 30, 2000".
constexpr FieldName kFields[kLetterFieldCount] = {
    {"Salutation", 3}, {"FirstName", 10}, {"MiddleInitial", 1}, {"LastName", 13}, {"Title", 31}, {"Company", 31},
    {"Address1", 31},  {"Address2", 31},  {"State", 2},         {"Phone", 12},    {"Today", 18},
};

constexpr std::string_view kOpen = "<<";
constexpr std::string_view kClose = ">>";

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::optional<size_t> FieldNamed(std::string_view name) {
  for (size_t i = 0; i < kLetterFieldCount; ++i)
    if (SameName(name, kFields[i].name)) return i;
  return std::nullopt;
}

// Calls `marker(start, end, field)` for each marker of the line, in order (end one past ">>");
// false with the fault when a marker is unknown or unclosed.
template <typename Visit>
bool EachMarker(const std::string& line, size_t number, MarkerFault& fault, Visit marker) {
  for (size_t at = line.find(kOpen); at != std::string::npos;) {
    const size_t close = line.find(kClose, at + kOpen.size());
    if (close == std::string::npos) {
      fault = {number, line.substr(at), true};
      return false;
    }
    const size_t end = close + kClose.size();
    const auto field = FieldNamed(std::string_view(line).substr(at + kOpen.size(), close - at - kOpen.size()));
    if (!field) {
      fault = {number, line.substr(at, end - at), false};
      return false;
    }
    marker(at, end, *field);
    at = line.find(kOpen, end);
  }
  return true;
}

std::string Trimmed(const std::string& text) { return TrimTrailingBlanks(text); }

}  // namespace

std::vector<std::string> FieldMarkers() {
  std::vector<std::string> markers;
  for (const FieldName& field : kFields) markers.push_back(std::string(kOpen) + field.name + std::string(kClose));
  return markers;
}

std::vector<MarkerSpan> MarkerSpans(const std::string& line) {
  std::vector<MarkerSpan> spans;
  for (size_t at = line.find(kOpen); at != std::string::npos; at = line.find(kOpen, at + 1)) {
    const size_t close = line.find(kClose, at + kOpen.size());
    if (close == std::string::npos) break;
    if (!FieldNamed(std::string_view(line).substr(at + kOpen.size(), close - at - kOpen.size()))) continue;
    spans.push_back({at, close + kClose.size()});
    at = close + kClose.size() - 1;
  }
  return spans;
}

bool HasFieldMarkers(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find(kOpen) != std::string::npos) return true;
  return false;
}

std::optional<MarkerFault> FindMarkerFault(const std::vector<std::string>& lines) {
  MarkerFault fault;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!EachMarker(lines[i], i + 1, fault, [](size_t, size_t, size_t) {})) return fault;
  return std::nullopt;
}

FieldValues ValuesOf(const EmployerRecord& r, const std::string& today) {
  FieldValues v;
  const std::string salutation = Trimmed(r.Salutation);
  ValueOf(v, LetterField::Salutation) = salutation.empty() ? "" : salutation + ".";
  ValueOf(v, LetterField::FirstName) = Trimmed(r.FirstName);
  ValueOf(v, LetterField::MiddleInitial) = Trimmed(r.MiddleInitial);
  ValueOf(v, LetterField::LastName) = Trimmed(r.LastName);
  ValueOf(v, LetterField::Title) = Trimmed(r.Title);
  ValueOf(v, LetterField::Company) = Trimmed(r.Company);
  ValueOf(v, LetterField::Address1) = Trimmed(r.Address1);
  ValueOf(v, LetterField::Address2) = Trimmed(r.Address2);
  ValueOf(v, LetterField::State) = Trimmed(r.State);
  ValueOf(v, LetterField::Phone) = Trimmed(r.Phone);
  ValueOf(v, LetterField::Today) = today;
  return v;
}

FieldValues WidestValues() {
  // Letters, not blanks: a value without a blank in it can only move whole to the next line,
  // which is what makes a wrapped letter longest.
  FieldValues v;
  for (size_t i = 0; i < kLetterFieldCount; ++i) v[i] = std::string(kFields[i].widest, 'W');
  return v;
}

std::vector<std::string> MergeFields(const std::vector<std::string>& lines, const FieldValues& values, size_t width) {
  std::vector<std::string> merged;
  MergeFieldsInto(lines, values, width, merged);
  return merged;
}

void MergeFieldsInto(const std::vector<std::string>& lines, const FieldValues& values, size_t width,
                     std::vector<std::string>& merged) {
  std::vector<bool> grown;      // by merged line: a marker made it wider than the letter
  merged.resize(lines.size());  // the strings there keep their memory for this letter's lines
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string& out = merged[i];
    out.clear();
    size_t from = 0;
    MarkerFault fault;
    const bool sound = line.find(kOpen) != std::string::npos &&
                       EachMarker(line, i + 1, fault, [&](size_t start, size_t end, size_t field) {
                         out.append(line, from, start - from);
                         const std::string& value = values[field];
                         out += value;
                         // An empty value between two blanks would leave them doubled.
                         const bool doubled = value.empty() && !out.empty() && out.back() == ' ' && end < line.size() &&
                                              line[end] == ' ';
                         from = doubled ? end + 1 : end;
                       });
    if (!sound) {  // no markers; or a fault, refused when the letter was chosen: as written
      out.assign(line);
      grown.push_back(false);
      continue;
    }
    out.append(line, from, std::string::npos);
    grown.push_back(out.size() > width);
  }
  // Top down, as typing would have pushed the words along.
  for (size_t i = 0; i < merged.size(); ++i) {
    if (!grown[i]) continue;
    const size_t before = merged.size();
    const size_t last = WrapFrom(merged, i, width);
    const size_t inserted = merged.size() - before;
    // Lines i..last are wrapped now: the ones they were made from lose their mark.
    grown.erase(grown.begin() + static_cast<std::ptrdiff_t>(i),
                grown.begin() + static_cast<std::ptrdiff_t>(last + 1 - inserted));
    grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(i), last + 1 - i, false);
    i = last;
  }
}

}  // namespace vx
