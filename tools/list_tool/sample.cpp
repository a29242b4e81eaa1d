// Fictional employers for demonstrations and benchmarks. Deterministic for a seed: the
// generator is std::mt19937, whose sequence the standard fixes, used without distributions.
#include <random>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"

namespace vx::list_tool {
namespace {

// Name parts drawn by Pick. A company joins one part from each of the first three arrays, such as
// "Amber Ridge Labs", and Cut then limits it to 31 characters.
const char* const kFirstParts[] = {"Amber",   "Birch",    "Cobalt",     "Delta",       "Ember",    "Fennel",
                                   "Granite", "Harbor",   "Indigo",     "Juniper",     "Kestrel",  "Linden",
                                   "Maple",   "Nimbus",   "Orchard",    "Pioneer",     "Quarry",   "Russet",
                                   "Sable",   "Timber",   "Upland",     "Vantage",     "Willow",   "Yarrow",
                                   "Zephyr",  "3 Rivers", "Blue Heron", "Cedar Point", "Eastgate", "Northfield"};
const char* const kSecondParts[] = {"Valley",  "Ridge",   "Summit", "Prairie", "Crossing", "Bay",    "Meadow",  "Forge",
                                    "Lantern", "Compass", "Beacon", "Anchor",  "Falcon",   "Signal", "Keystone"};
const char* const kSuffixes[] = {"Industries", "Labs",        "Partners",   "Freight",   "Health", "Foods",  "Bank",
                                 "Software",   "Engineering", "Consulting", "Insurance", "Media",  "Clinic", "Trading"};
const char* const kFirstNames[] = {"Dana",  "Alex",  "Morgan", "Jordan", "Casey", "Riley",  "Taylor", "Jamie",
                                   "Avery", "Quinn", "Harper", "Rowan",  "Emery", "Skyler", "Reese",  "Parker"};
const char* const kLastNames[] = {"Whitfield", "Okafor",   "Lindqvist", "Marchetti", "Tanaka",
                                  "Delacroix", "Brennan",  "Novak",     "Abernathy", "Castellano",
                                  "Fairbanks", "Holloway", "Iverson",   "Kowalczyk", "Mendoza",
                                  "Pemberton", "Quintero", "Rasmussen", "Sorensen",  "Vasquez"};
const char* const kTitles[] = {"Director of Human Resources",
                               "Recruiting Manager",
                               "Personnel Officer",
                               "Vice President, Operations",
                               "Hiring Coordinator",
                               "Talent Acquisition Lead",
                               "Office Manager",
                               "Chief Financial Officer",
                               "Engineering Manager",
                               "Owner"};
const char* const kStreets[] = {"Lakeview Parkway", "Commerce Drive", "Mill Street",     "Harbor Road",   "Quarry Lane",
                                "Founders Avenue",  "Orchard Way",    "Industrial Blvd", "Market Square", "Ridge Road"};
const char* const kCities[] = {"Fairmont",  "Lakeside", "Millbrook",  "Port Ansel", "Cedar Falls",
                               "Westhaven", "Granger",  "Brookfield", "Marlow",     "Stonebridge"};
const char* const kNotes[] = {"Met at the spring job fair",         "Answered our ad in the Sunday paper",
                              "Prefers letters to telephone calls", "Hiring again in the fall",
                              "Ask for the personnel office",       "Sent a brochure last year"};

// Picks by the generator's next raw value modulo N, the array's length taken from its type. Every
// call advances rng, so each draw shifts all the values drawn after it.
template <size_t N>
const char* Pick(const char* const (&list)[N], std::mt19937& rng) {
  return list[rng() % N];
}

// Truncates to the capacity, then drops trailing blanks. "Cedar Point Crossing Engineering" has 32
// characters, so at 31 it becomes "Cedar Point Crossing Engineerin".
std::string Cut(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return TrimTrailingBlanks(text);
}

// One draw per digit, modulo 10, so leading zeros stay: Number(rng, 5) may give "04817".
std::string Number(std::mt19937& rng, int digits) {
  std::string s;
  for (int i = 0; i < digits; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
  return s;
}

// The area code is 200 plus a draw modulo 800, so it runs from 200 to 999; "417-555-0382" is one
// possible result.
std::string Telephone(std::mt19937& rng) {
  // 555 exchanges are set aside for fiction.
  return std::to_string(200 + rng() % 800) + "-555-" + Number(rng, 4);
}

}  // namespace

// Returns the kColumns header line followed by count employer lines, so a count of zero or less
// gives the header alone. Variations are chosen by remainders of the row index i. A field left
// empty by its condition consumes no draw, which moves every later value.
std::string SampleCsv(int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text = CsvLine(std::vector<std::string>(kColumns.begin(), kColumns.end()));
  std::vector<std::string> companies;
  for (int i = 0; i < count; ++i) {
    EmployerRecord r;
    std::string company;
    // Rows i = 10, 21, 32, ... reuse an earlier name, which was already cut, so 9 of every 100
    // rows repeat a company. By row 10 the list always holds ten names.
    if (i % 11 == 10 && !companies.empty()) {
      company = companies[rng() % companies.size()];  // the same company twice
    } else {
      company = std::string(Pick(kFirstParts, rng)) + " " + Pick(kSecondParts, rng) + " " + Pick(kSuffixes, rng);
      // Rows 5, 22, 39, ... are all lower case and rows 7, 26, 45, ... all upper case. A row that
      // meets both conditions ends up upper case.
      if (i % 17 == 5)
        for (char& c : company) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (i % 19 == 7)
        for (char& c : company) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The name is cut before it is remembered, so a repeat matches its first use exactly.
      company = Cut(company, 31);
      companies.push_back(company);
    }
    // Rows 11, 34, 57, ... have no company, though the name was already stored for later reuse.
    if (i % 23 == 11) company.clear();  // keyed by the contact's last name
    r.Company = company;
    // Rows 6, 19, 32, ... are locked.
    r.Locked = i % 13 == 6 ? 1 : 0;
    // Rows 4, 13, 22, ... have no salutation and draw nothing for it.
    r.Salutation = i % 9 == 4 ? "" : Salutations[rng() % Salutations.size()];
    r.FirstName = Pick(kFirstNames, rng);
    // Every third row, starting at row 0, draws a middle initial from A to Z.
    r.MiddleInitial = i % 3 == 0 ? std::string(1, static_cast<char>('A' + rng() % 26)) : "";
    r.LastName = Pick(kLastNames, rng);
    // Rows 3, 32, 61, ... have lower-case last names.
    if (i % 29 == 3)
      for (char& c : r.LastName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.Title = i % 7 == 2 ? "" : Pick(kTitles, rng);
    r.Address1 = std::to_string(100 + rng() % 9800) + " " + Pick(kStreets, rng);
    r.Address1 = Cut(r.Address1, 31);
    // Every state in turn first, so that all 52 appear in any list of 52 or more.
    r.State = std::string(StateCodes[static_cast<size_t>(i < kStateCount ? i : static_cast<int>(rng() % kStateCount))]);
    // The state "OT" is written as "Ontario". City, state and a five-digit number are then cut
    // together to 31 characters, as in "Granger, OH 43017".
    r.Address2 = Cut(std::string(Pick(kCities, rng)) + ", " + (r.State == "OT" ? std::string("Ontario") : r.State) +
                         " " + Number(rng, 5),
                     31);
    // Every job function in turn, plus up to two more.
    std::string functions(1, JobFunctionCodes[static_cast<size_t>(i % kJobFunctionCount)]);
    // Zero to two extra codes are drawn. A code already present is skipped, so a row can have
    // fewer codes than were drawn.
    for (unsigned extra = rng() % 3; extra > 0; --extra) {
      const char code = JobFunctionCodes[rng() % kJobFunctionCount];
      if (functions.find(code) == std::string::npos) functions.push_back(code);
    }
    r.JobFunctions = functions;
    r.Phone = Telephone(rng);
    // Fax is empty on every 4th row, Notes1 is set on every 5th and Notes2 on every 25th, so row 0
    // has no fax and both notes.
    r.Fax = i % 4 == 0 ? "" : Telephone(rng);
    r.Notes1 = i % 5 == 0 ? Pick(kNotes, rng) : "";
    r.Notes2 = i % 25 == 0 ? Pick(kNotes, rng) : "";
    text += CsvLine(EmployerToFields(r));
  }
  return text;
}

}  // namespace vx::list_tool
