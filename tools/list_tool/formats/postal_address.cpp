#include "list_tool/formats/postal_address.h"

#include <algorithm>
#include <array>
#include <utility>

#include "employer/employer.h"

namespace vx::list_tool {
namespace {

constexpr std::pair<std::string_view, std::string_view> kStateNames[] = {
    {"alabama", "AL"},        {"alaska", "AK"},        {"arizona", "AZ"},
    {"arkansas", "AR"},       {"california", "CA"},    {"colorado", "CO"},
    {"connecticut", "CT"},    {"delaware", "DE"},      {"florida", "FL"},
    {"georgia", "GA"},        {"hawaii", "HI"},        {"idaho", "ID"},
    {"illinois", "IL"},       {"indiana", "IN"},       {"iowa", "IA"},
    {"kansas", "KS"},         {"kentucky", "KY"},      {"louisiana", "LA"},
    {"maine", "ME"},          {"maryland", "MD"},      {"massachusetts", "MA"},
    {"michigan", "MI"},       {"minnesota", "MN"},     {"mississippi", "MS"},
    {"missouri", "MO"},       {"montana", "MT"},       {"nebraska", "NE"},
    {"nevada", "NV"},         {"new hampshire", "NH"}, {"new jersey", "NJ"},
    {"new mexico", "NM"},     {"new york", "NY"},      {"north carolina", "NC"},
    {"north dakota", "ND"},   {"ohio", "OH"},          {"oklahoma", "OK"},
    {"oregon", "OR"},         {"pennsylvania", "PA"},  {"rhode island", "RI"},
    {"south carolina", "SC"}, {"south dakota", "SD"},  {"tennessee", "TN"},
    {"texas", "TX"},          {"utah", "UT"},          {"vermont", "VT"},
    {"virginia", "VA"},       {"washington", "WA"},    {"west virginia", "WV"},
    {"wisconsin", "WI"},      {"wyoming", "WY"},       {"district of columbia", "DC"},
};

constexpr std::pair<std::string_view, std::string_view> kProvinces[] = {
    {"alberta", "AB"},
    {"british columbia", "BC"},
    {"manitoba", "MB"},
    {"new brunswick", "NB"},
    {"newfoundland and labrador", "NL"},
    {"newfoundland", "NL"},
    {"northwest territories", "NT"},
    {"nova scotia", "NS"},
    {"nunavut", "NU"},
    {"ontario", "ON"},
    {"prince edward island", "PE"},
    {"quebec", "QC"},
    {"saskatchewan", "SK"},
    {"yukon", "YT"},
};

// How the countries of the US are written in contact files.
constexpr std::string_view kUnitedStates[] = {"us", "usa", "united states", "united states of america"};

// Lower case, dots dropped, runs of blanks one, "é" as "e": the form names are compared in.
std::string Folded(std::string_view text) {
  std::string folded;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') continue;
    if (c == ' ' || c == '\t') {
      if (!folded.empty() && folded.back() != ' ') folded.push_back(' ');
    } else if (text.substr(i, 2) == "\xC3\xA9" || text.substr(i, 2) == "\xC3\x89") {
      folded.push_back('e');
      ++i;
    } else {
      folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

char UpperCase(char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether a folded name is the code ("on" and "ON").
bool IsCode(std::string_view name, std::string_view code) {
  return name.size() == code.size() &&
         std::equal(name.begin(), name.end(), code.begin(), [](char a, char b) { return UpperCase(a) == b; });
}

template <size_t N>
std::optional<std::string> Named(const std::pair<std::string_view, std::string_view> (&table)[N],
                                 std::string_view region) {
  const std::string name = Folded(region);
  for (const auto& [full, code] : table)
    if (name == full || IsCode(name, code)) return std::string(code);
  return std::nullopt;
}

// Whether the region is a code of the list's, in any case ("ma", "OT"): nearly every row's.
bool IsListCode(std::string_view region) {
  if (region.size() != 2) return false;
  const char code[] = {UpperCase(region[0]), UpperCase(region[1])};
  return StateNumberOf(std::string_view(code, 2)) != 0;
}

bool IsUnitedStates(std::string_view country) {
  const std::string name = Folded(country);
  return std::find(std::begin(kUnitedStates), std::end(kUnitedStates), name) != std::end(kUnitedStates);
}

// Whether `word` stands in `line` as a word of its own ("ON" in "Toronto ON", not in "Toronto").
bool HoldsWord(std::string_view line, std::string_view word) {
  const std::string upper = Upper(line), wanted = Upper(word);
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  for (size_t at = upper.find(wanted); at != std::string::npos; at = upper.find(wanted, at + 1)) {
    const size_t end = at + wanted.size();
    if ((at == 0 || !isLetter(upper[at - 1])) && (end == upper.size() || !isLetter(upper[end]))) return true;
  }
  return false;
}

// Texts joined by `between`, the empty ones left out.
std::string Joined(std::initializer_list<std::string_view> parts, std::string_view between) {
  std::string text;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

}  // namespace

std::optional<std::string> StateCode(std::string_view region) {
  region = Trimmed(region);
  if (IsListCode(region)) return Upper(region);
  if (region.size() <= 2) return std::nullopt;
  return Named(kStateNames, region);
}

std::optional<std::string> ProvinceCode(std::string_view region) {
  region = Trimmed(region);
  if (region.empty()) return std::nullopt;
  return Named(kProvinces, region);
}

void PlaceAddress(ContactRow& contact, AddressPart city, AddressPart zip, AddressPart country) {
  std::string& state = contact.values[kStateField];
  std::string& cityLine = contact.values[kAddress2Field];
  const std::string_view region = Trimmed(state), nation = Trimmed(country.value);
  // A code of the list's without a country, the most common by far, is settled first.
  const bool listCode = IsListCode(region);
  const std::optional<std::string> province = listCode ? std::nullopt : ProvinceCode(region);
  const bool abroad = nation.empty() ? province.has_value() : !IsUnitedStates(nation);
  if (!abroad) {
    if (state.empty()) {
      if (city.value.empty() && zip.value.empty()) return;  // nothing of a place
    } else if (listCode) {
      if (state.size() != 2) state = std::string(region);
      for (char& c : state) c = UpperCase(c);
    } else if (auto code = StateCode(region)) {
      state = std::move(*code);
    }
    // "City, ST 12345" in Address 2, unless the file gives Address 2 itself.
    if (!cityLine.empty() || (city.value.empty() && zip.value.empty())) return;
    const std::string rest = Joined({Upper(state), zip.value}, " ");
    std::string from = Joined(
        {city.column, state.empty() ? "" : contact.columns[kStateField], zip.value.empty() ? "" : zip.column}, " + ");
    cityLine = Joined({city.value, rest}, ", ");
    contact.columns[kAddress2Field] = std::move(from);
    return;
  }
  const std::string shownRegion = province ? *province : Upper(region) == "OT" ? "" : std::string(region);
  const std::string countryName = nation.empty() ? "CANADA" : Upper(nation);
  if (cityLine.empty()) {
    const std::string head = Joined({city.value, shownRegion, zip.value}, " ");
    cityLine = Joined({head, countryName}, ", ");
    contact.columns[kAddress2Field] =
        Joined({city.value.empty() ? "" : city.column, region.empty() ? "" : contact.columns[kStateField],
                zip.value.empty() ? "" : zip.column, nation.empty() ? "" : country.column},
               " + ");
  } else {
    // The file's own city line: what it lacks of the region and the country goes on its end.
    if (!shownRegion.empty() && !HoldsWord(cityLine, shownRegion)) cityLine += " " + shownRegion;
    if (!HoldsWord(cityLine, countryName)) cityLine += ", " + countryName;
  }
  // The country stays whole when the line is cut: from its last mention (and the ", " before
  // it) to the end.
  size_t at = Upper(cityLine).rfind(countryName);
  if (at != std::string::npos && at >= 2 && cityLine.compare(at - 2, 2, ", ") == 0) at -= 2;
  contact.address2Kept = at == std::string::npos ? 0 : cityLine.size() - at;
  state = "OT";
  if (contact.columns[kStateField].empty()) contact.columns[kStateField] = country.column;
}

}  // namespace vx::list_tool
