/*
 * Reads contact CSV files whose header may come from any of several address-book exports.
 * PlanColumns runs once per header. It gives each column a target and a priority: a --map entry
 * first, then one of the program's own column names, then the kKnown table, then the numbered
 * "Phone N"/"Address N" groups. It stores each target's candidate columns best first in a
 * ColumnPlan, and lists every column with no target in plan.unmapped. ContactOf then applies that
 * plan to each row, filling each field from its first non-empty candidate. The middle name,
 * grouped phones and grouped address fill only what plain columns left empty. Name matching
 * ignores ASCII case throughout.
 */
#include "list_tool/formats/contact_columns.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "list_tool/formats/employer_csv.h"
#include "list_tool/formats/postal_address.h"

namespace vx::list_tool {
namespace {

// Where a column goes besides the sixteen fields.
enum Target : int { kCity = 100, kZip, kCountry, kStreet2, kMiddleName, kIgnored };

// Target is either a field index below kFieldCount or a Target value. Those values start at 100 so
// they never collide with a field index.
struct Known {
  std::string_view name;
  int target;
};

// Best first within a field. Written from the documented column lists of each export.
constexpr Known kKnown[] = {
    {"Name Prefix", kSalutationField},         // Google
    {"First Name", kFirstNameField},           // Google, Outlook, LinkedIn, Thunderbird
    {"Given Name", kFirstNameField},           // Google (older)
    {"Middle Name", kMiddleName},              // Google, Outlook
    {"Additional Name", kMiddleName},          // Google (older)
    {"Last Name", kLastNameField},             // Google, Outlook, LinkedIn, Thunderbird
    {"Family Name", kLastNameField},           // Google (older)
    {"Job Title", kTitleField},                // Outlook, Thunderbird
    {"Organization Title", kTitleField},       // Google
    {"Organization 1 - Title", kTitleField},   // Google (older)
    {"Position", kTitleField},                 // LinkedIn
    {"Organization Name", kCompanyField},      // Google
    {"Organization 1 - Name", kCompanyField},  // Google (older)
    {"Organization", kCompanyField},           // Thunderbird
    {"Business Street", kAddress1Field},       // Outlook
    {"Business Street 2", kStreet2},           // Outlook
    {"Work Address", kAddress1Field},          // Thunderbird
    {"Business City", kCity},                  // Outlook
    {"Work City", kCity},                      // Thunderbird
    {"Business State", kStateField},           // Outlook
    {"Work State", kStateField},               // Thunderbird
    {"Business Postal Code", kZip},            // Outlook
    {"Work ZipCode", kZip},                    // Thunderbird
    {"Business Country/Region", kCountry},     // Outlook
    {"Work Country", kCountry},                // Thunderbird
    {"Business Phone", kPhoneField},           // Outlook
    {"Work Phone", kPhoneField},               // Thunderbird
    {"Company Main Phone", kPhoneField},       // Outlook
    {"Primary Phone", kPhoneField},            // Outlook
    {"Business Fax", kFaxField},               // Outlook
    {"Fax Number", kFaxField},                 // Thunderbird
    {"Notes", kNotes1Field},                   // Google, Outlook, Thunderbird
};

// Only ASCII A–Z are folded. Other bytes, including those of UTF-8 letters, pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

bool Same(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// Only text is lowered, so part must already be written in lowercase.
bool Holds(std::string_view text, std::string_view part) { return Lower(text).find(part) != std::string::npos; }

// The target of a --map field name; nothing when it names none.
std::optional<int> MapTarget(std::string_view field) {
  // An empty field, as in "Column=", means the column is ignored rather than refused.
  if (field.empty()) return kIgnored;
  for (size_t i = 0; i < kColumns.size(); ++i)
    if (Same(field, kColumns[i])) return static_cast<int>(i);
  if (Same(field, "City")) return kCity;
  if (Same(field, "ZIP")) return kZip;
  if (Same(field, "Country")) return kCountry;
  if (Same(field, "Street2")) return kStreet2;
  if (Same(field, "MiddleName")) return kMiddleName;
  return std::nullopt;
}

// Priority of a known target for a column: own names first, then the table's order.
std::optional<std::pair<int, int>> KnownTarget(std::string_view name, bool outlookTitle) {
  // When the header also has "Job Title", a column named "Title" goes to Salutation with own-name
  // priority. This test runs before the own-name loop, so that column no longer reaches the Title
  // field.
  if (outlookTitle && Same(name, "Title")) return std::pair{kSalutationField, 0};
  for (size_t i = 0; i < kColumns.size(); ++i)
    if (Same(name, kColumns[i])) return std::pair{static_cast<int>(i), 0};
  // A table match ranks as its index plus one, below own names at 0 and --map entries at -1. For
  // example, "Business Phone" ranks 26 and "Primary Phone" ranks 29.
  for (size_t i = 0; i < std::size(kKnown); ++i)
    if (Same(name, kKnown[i].name)) return std::pair{kKnown[i].target, static_cast<int>(i) + 1};
  return std::nullopt;
}

// A numbered, labelled column of the Google export: "Phone 2 - Value" is group 2, part "value".
bool GroupColumn(std::string_view name, std::string_view kind, int& number, std::string& part) {
  // Here kind is lowercase with its trailing space, e.g. "phone ". For "Phone 2 - Value", strtol
  // reads 2 and leaves end at " - value", so part becomes "value". Numbers outside 1–99, or a
  // missing " - ", mean the name is not a group column.
  const std::string lower = Lower(name);
  if (lower.rfind(kind, 0) != 0) return false;
  const char* digits = lower.c_str() + kind.size();
  char* end = nullptr;
  const long n = std::strtol(digits, &end, 10);
  if (end == digits || n < 1 || n > 99 || std::string_view(end).substr(0, 3) != " - ") return false;
  number = static_cast<int>(n);
  part = end + 3;
  return true;
}

// Columns with the same number share one group regardless of where they sit in the header. Groups
// are kept in order of first appearance until Groups sorts them.
ColumnPlan::Group& GroupOf(std::vector<std::pair<int, ColumnPlan::Group>>& groups, int number) {
  for (auto& [n, group] : groups)
    if (n == number) return group;
  groups.emplace_back(number, ColumnPlan::Group{});
  return groups.back().second;
}

// Google's phone and address columns; false for any other column.
bool TakeGroupColumn(const std::string& name, int column, std::vector<std::pair<int, ColumnPlan::Group>>& phones,
                     std::vector<std::pair<int, ColumnPlan::Group>>& addresses) {
  // The group is created before the part is recognised. An unknown part leaves it with -1 members,
  // which Cell reads as empty, and the column itself goes to unmapped.
  int number = 0;
  std::string part;
  if (GroupColumn(name, "phone ", number, part)) {
    ColumnPlan::Group& g = GroupOf(phones, number);
    if (part == "type" || part == "label") return g.label = column, true;
    if (part == "value") return g.value = column, true;
    return false;
  }
  if (!GroupColumn(name, "address ", number, part)) return false;
  ColumnPlan::Group& g = GroupOf(addresses, number);
  if (part == "type" || part == "label") return g.label = column, true;
  if (part == "street") return g.street = column, true;
  if (part == "city") return g.city = column, true;
  if (part == "region") return g.region = column, true;
  if (part == "postal code") return g.zip = column, true;
  if (part == "country") return g.country = column, true;
  if (part == "extended address") return g.extended = column, true;
  return false;
}

// Sorting by number puts "Address 1" before "Address 2" even if the header lists them the other
// way. The numbers are unique because GroupOf merges repeats.
std::vector<ColumnPlan::Group> Groups(std::vector<std::pair<int, ColumnPlan::Group>> numbered) {
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ColumnPlan::Group> groups;
  for (const auto& entry : numbered) groups.push_back(entry.second);
  return groups;
}

}  // namespace

std::optional<ColumnPlan> PlanColumns(const CsvRow& header, const std::vector<std::string>& maps, std::string& error) {
  ColumnPlan plan;
  plan.header = header.fields;
  const auto& names = header.fields;
  // Each name's first column, found at once: a header of many columns costs no more than its length.
  std::unordered_map<std::string, int> first;
  // emplace keeps the first index for each lowered name. A later column whose name differs only in
  // case therefore finds an earlier index, and the check in the loop reports it.
  for (size_t i = 0; i < names.size(); ++i) first.emplace(Lower(names[i]), static_cast<int>(i));
  // names.size() stands for "no such column", one past every real index.
  const auto position = [&](std::string_view name) {
    const auto it = first.find(Lower(name));
    return it == first.end() ? static_cast<int>(names.size()) : it->second;
  };
  std::vector<std::optional<int>> mapped(names.size());
  for (const std::string& map : maps) {
    // The last '=' splits the text, so "A=B=Company" maps column "A=B". Text with no '=' takes
    // field "" here but is refused below.
    const size_t equals = map.rfind('=');
    const std::string column = map.substr(0, equals), field = equals == std::string::npos ? "" : map.substr(equals + 1);
    const auto target = MapTarget(field);
    if (equals == std::string::npos || !target) {
      error = "--map \"" + map +
              "\": say Column=Field, Field one of the columns of --help, City, ZIP, Country, Street2 or "
              "MiddleName";
      return std::nullopt;
    }
    const int at = position(column);
    if (at == static_cast<int>(names.size())) {
      error = "--map \"" + map + "\": the header row has no column \"" + column + "\"";
      return std::nullopt;
    }
    // A second --map entry for the same column replaces the first.
    mapped[static_cast<size_t>(at)] = target;
  }
  // Outlook's "Title" is the salutation; its job title is "Job Title".
  const bool outlookTitle = position("Job Title") < static_cast<int>(names.size());
  std::vector<std::vector<std::pair<int, int>>> ranked(kFieldCount);
  std::vector<std::pair<int, int>> city, zip, country, street2, middle;
  std::vector<std::pair<int, ColumnPlan::Group>> phones, addresses;
  for (size_t i = 0; i < names.size(); ++i) {
    const int column = static_cast<int>(i);
    // Only a duplicate name can make the first index differ from this column's own index.
    if (position(names[i]) != column) {
      error = "line " + std::to_string(header.line) + ": column \"" + names[i] + "\" named twice";
      return std::nullopt;
    }
    std::optional<std::pair<int, int>> target;
    if (mapped[i])
      target = std::pair{*mapped[i], -1};  // the user's word comes first
    else
      target = KnownTarget(names[i], outlookTitle);
    // Group columns are tried only when nothing else targets the column, so --map can take "Phone
    // 1 - Value" straight into a field.
    if (!target && TakeGroupColumn(names[i], column, phones, addresses)) continue;
    if (!target || target->first == kIgnored) {
      plan.unmapped.push_back(names[i]);
      continue;
    }
    // Extra targets have their own lists; every other target is a field index below kFieldCount.
    auto& into = target->first == kCity         ? city
                 : target->first == kZip        ? zip
                 : target->first == kCountry    ? country
                 : target->first == kStreet2    ? street2
                 : target->first == kMiddleName ? middle
                                                : ranked[static_cast<size_t>(target->first)];
    into.emplace_back(target->second, column);
  }
  // The sort is stable, so candidates of equal priority keep header order. For example, with
  // "Primary Phone" in column 3 and "Business Phone" in column 9, Phone gets [9, 3].
  auto best = [](std::vector<std::pair<int, int>> ranks) {
    std::stable_sort(ranks.begin(), ranks.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<int> columns;
    for (auto& r : ranks) columns.push_back(r.second);
    return columns;
  };
  for (size_t f = 0; f < kFieldCount; ++f) plan.fields[f] = best(ranked[f]);
  plan.city = best(city);
  plan.zip = best(zip);
  plan.country = best(country);
  plan.street2 = best(street2);
  plan.middleName = best(middle);
  plan.phones = Groups(phones);
  plan.addresses = Groups(addresses);
  return plan;
}

namespace {

// The first of several values in one field (Google joins them with " ::: ").
std::string FirstValue(const std::string& text) { return text.substr(0, text.find(" ::: ")); }

struct Picked {
  std::string value, column;
};

// The value is taken whole, with no " ::: " split. The column name goes with it so that problems
// can name their source. An empty Picked means every candidate was empty.
Picked FirstFilled(const CsvRow& row, const ColumnPlan& plan, const std::vector<int>& columns) {
  for (int c : columns)
    if (!row.fields[static_cast<size_t>(c)].empty())
      return {row.fields[static_cast<size_t>(c)], plan.header[static_cast<size_t>(c)]};
  return {};
}

// Group parts a header lacks are -1 and read as empty.
Picked Cell(const CsvRow& row, const ColumnPlan& plan, int column) {
  if (column < 0) return {};
  return {FirstValue(row.fields[static_cast<size_t>(column)]), plan.header[static_cast<size_t>(column)]};
}

std::string LabelOf(const CsvRow& row, int column) {
  return column < 0 ? std::string() : row.fields[static_cast<size_t>(column)];
}

// Google's phones: a work one for Phone, a fax for Fax; else the first that is no fax.
void TakePhones(const CsvRow& row, const ColumnPlan& plan, ContactRow& contact) {
  // A label holding "fax" takes the first fax. Otherwise a "work" label takes the first work
  // number, and any other number becomes the first plain phone. With Mobile 555-1, Work 555-2 and
  // Work Fax 555-3, Phone gets 555-2 and Fax gets 555-3.
  Picked phone, work, fax;
  for (const ColumnPlan::Group& g : plan.phones) {
    const Picked value = Cell(row, plan, g.value);
    if (value.value.empty()) continue;
    const std::string label = LabelOf(row, g.label);
    if (Holds(label, "fax")) {
      if (fax.value.empty()) fax = value;
    } else if (Holds(label, "work") && work.value.empty()) {
      work = value;
    } else if (phone.value.empty()) {
      phone = value;
    }
  }
  if (!work.value.empty()) phone = work;
  // Both assignments sit under the one condition through the comma operator, so a Phone filled
  // from plain columns is kept with its column.
  if (contact.values[kPhoneField].empty())
    contact.values[kPhoneField] = phone.value, contact.columns[kPhoneField] = phone.column;
  if (contact.values[kFaxField].empty()) contact.values[kFaxField] = fax.value, contact.columns[kFaxField] = fax.column;
}

// Google's addresses: the work one, else the first that holds anything.
const ColumnPlan::Group* ChosenAddress(const CsvRow& row, const ColumnPlan& plan) {
  // Only street, city, region or ZIP make a group count; a country or extended address alone does
  // not. The first "work"-labelled group wins at once.
  const ColumnPlan::Group* first = nullptr;
  for (const ColumnPlan::Group& g : plan.addresses) {
    bool any = false;
    for (int c : {g.street, g.city, g.region, g.zip}) any = any || !Cell(row, plan, c).value.empty();
    if (!any) continue;
    if (Holds(LabelOf(row, g.label), "work")) return &g;
    if (!first) first = &g;
  }
  return first;
}

void Take(ContactRow& contact, size_t field, const Picked& picked) {
  contact.values[field] = picked.value;
  contact.columns[field] = picked.column;
}

}  // namespace

bool ContactOf(const CsvRow& row, const ColumnPlan& plan, ContactRow& contact, std::string& error) {
  // The check comes before anything is written, so a refused row leaves the previous contact's
  // values in place.
  if (row.fields.size() != plan.header.size()) {
    error = std::to_string(row.fields.size()) + " fields where the header names " + std::to_string(plan.header.size());
    return false;
  }
  contact.line = row.line;
  contact.Clear();
  // Straight from the row: every row goes through here, and a Picked would copy each value twice.
  for (size_t f = 0; f < kFieldCount; ++f)
    for (int c : plan.fields[f])
      if (!row.fields[static_cast<size_t>(c)].empty()) {
        contact.values[f] = row.fields[static_cast<size_t>(c)];
        contact.columns[f] = plan.header[static_cast<size_t>(c)];
        break;
      }
  // A MiddleInitial column wins. Otherwise the first non-empty middle-name column supplies its
  // first character.
  if (contact.values[kMiddleInitialField].empty()) {
    const Picked middle = FirstFilled(row, plan, plan.middleName);
    Take(contact, kMiddleInitialField, {FirstCharacter(middle.value), middle.column});
  }
  TakePhones(row, plan, contact);
  Picked city = FirstFilled(row, plan, plan.city), zip = FirstFilled(row, plan, plan.zip);
  Picked country = FirstFilled(row, plan, plan.country), street2 = FirstFilled(row, plan, plan.street2);
  // The group is used only when the plain columns gave no street, city, ZIP or state. It then
  // supplies every address part, replacing even a country or second street taken from plain
  // columns.
  if (const ColumnPlan::Group* g = ChosenAddress(row, plan); g && contact.values[kAddress1Field].empty() &&
                                                             city.value.empty() && zip.value.empty() &&
                                                             contact.values[kStateField].empty()) {
    Take(contact, kAddress1Field, Cell(row, plan, g->street));
    city = Cell(row, plan, g->city);
    zip = Cell(row, plan, g->zip);
    Take(contact, kStateField, Cell(row, plan, g->region));
    country = Cell(row, plan, g->country);
    street2 = Cell(row, plan, g->extended);
  }
  contact.street2 = std::move(street2.value);
  contact.street2Column = std::move(street2.column);
  // City, ZIP and country are passed with their column names so that PlaceAddress can name their
  // source.
  PlaceAddress(contact, {city.value, city.column}, {zip.value, zip.column}, {country.value, country.column});
  return true;
}

// The text is written out by hand, so it must be kept in step with kKnown and with the choices
// made in TakePhones and ChosenAddress.
std::string KnownColumnsHelp() {
  return "\nColumn names an import knows (any case; where several give a field, the first that is not\n"
         "empty does; Google = Google Contacts, Outlook, LinkedIn = LinkedIn Connections, Thunderbird =\n"
         "Thunderbird address book):\n"
         "  Salutation     Salutation; Name Prefix (Google); Title (Outlook, beside Job Title)\n"
         "                 Mr., Mrs., Miss and the like become Mr, Ms, Dr, Sr\n"
         "  FirstName      FirstName; First Name (all four); Given Name (Google, older)\n"
         "  MiddleInitial  MiddleInitial; the first letter of Middle Name (Google, Outlook) or\n"
         "                 Additional Name (Google, older)\n"
         "  LastName       LastName; Last Name (all four); Family Name (Google, older)\n"
         "  Title          Title; Job Title (Outlook, Thunderbird); Organization Title (Google);\n"
         "                 Organization 1 - Title (Google, older); Position (LinkedIn)\n"
         "  Company        Company (Outlook, LinkedIn); Organization Name (Google);\n"
         "                 Organization 1 - Name (Google, older); Organization (Thunderbird)\n"
         "  Address1       Address1; Business Street (Outlook); Work Address (Thunderbird);\n"
         "                 Address N - Street (Google: the address labelled Work, else the first);\n"
         "                 Business Street 2 (Outlook) and Address N - Extended Address (Google)\n"
         "                 join it as \"400 Pier Rd, Suite 210\" when that fits, else go on the\n"
         "                 first empty notes line\n"
         "  Address2       Address2; else \"City, ST 12345\" joined from Business City, Business State,\n"
         "                 Business Postal Code (Outlook); Work City, Work State, Work ZipCode\n"
         "                 (Thunderbird); Address N - City, - Region, - Postal Code (Google). An\n"
         "                 address abroad (Business Country/Region, Work Country, Address N -\n"
         "                 Country, or a Canadian province) keeps its region and country here:\n"
         "                 \"Toronto ON M5V 2T6, CANADA\", its State OT\n"
         "  State          State; Business State (Outlook); Work State (Thunderbird);\n"
         "                 Address N - Region (Google); a state's name (\"new york\") as its code\n"
         "  Phone          Phone; Business Phone, Company Main Phone, Primary Phone (Outlook);\n"
         "                 Work Phone (Thunderbird); Phone N - Value (Google: Work, else the first\n"
         "                 that is no fax). A number outside North America (+47 912 34 567) goes\n"
         "                 on the first empty notes line, as does such a fax\n"
         "  Fax            Fax; Business Fax (Outlook); Fax Number (Thunderbird); Phone N - Value\n"
         "                 labelled Fax (Google)\n"
         "  Notes1         Notes1; Notes (Google, Outlook, Thunderbird)\n"
         "  Locked, JobFunctions, Notes2, Notes3: their own names only.\n"
         "Any other column (E-mail Address, Web Page, ...) is listed once and ignored;\n"
         "--map 'Column=Field' (repeatable) takes it into a field, City, ZIP, Country, Street2 or\n"
         "MiddleName, and --map 'Column=' ignores one. Up to three lines of notes above the header\n"
         "row (LinkedIn writes them) are passed over.\n";
}

}  // namespace vx::list_tool
