/*
 * Converts employer records between the struct and their fixed-size byte form, and holds the
 * tables of states, regions, job functions and salutations with their lookups. The text fields are
 * length-prefixed strings at fixed offsets listed in kTextFields, so encoding, decoding, clearing
 * and TextLengthsFit all walk that one table. The numeric fields are written separately at their
 * own offsets. The company key for the company index is built from the selection fields, so it can
 * be taken straight from a record's bytes without a full decode.
 */
#include "employer/employer.h"

#include <algorithm>

#include "store/bytes.h"

namespace vx {
namespace {

// Offset is where the field's length byte sits, and its characters follow from offset + 1;
// capacity is the most characters it holds.
struct TextField {
  size_t offset;
  size_t capacity;
  std::string EmployerRecord::*member;
};

// Each field ends where the next begins: Salutation takes byte 6 plus 2 characters, so FirstName
// starts at 9. The two 16-bit numbers at 167 and 169 sit between State and JobFunctions, and
// Notes3 ends at byte 351.
constexpr TextField kTextFields[] = {
    {6, 2, &EmployerRecord::Salutation},     {9, 10, &EmployerRecord::FirstName},
    {20, 1, &EmployerRecord::MiddleInitial}, {22, 13, &EmployerRecord::LastName},
    {36, 31, &EmployerRecord::Title},        {68, 31, &EmployerRecord::Company},
    {100, 31, &EmployerRecord::Address1},    {132, 31, &EmployerRecord::Address2},
    {164, 2, &EmployerRecord::State},        {171, 12, &EmployerRecord::JobFunctions},
    {184, 12, &EmployerRecord::Phone},       {197, 12, &EmployerRecord::Fax},
    {210, 46, &EmployerRecord::Notes1},      {257, 46, &EmployerRecord::Notes2},
    {304, 46, &EmployerRecord::Notes3},
};

void PutU16(EmployerBytes& out, size_t at, uint16_t v) { vx::PutU16(out.data() + at, v); }
uint16_t GetU16(std::span<const uint8_t, kEmployerRecordSize> in, size_t at) { return vx::GetU16(in.data() + at); }

std::bitset<256> StatesOf(std::initializer_list<std::string_view> codes) {
  std::bitset<256> set;
  for (std::string_view code : codes) set.set(static_cast<size_t>(StateNumberOf(code)));
  return set;
}

}  // namespace

EmployerBytes EncodeEmployer(const EmployerRecord& record) {
  // Zero-filled, so the unused capacity of every text field, and any byte no field covers, is
  // written as zero.
  EmployerBytes out{};
  PutI32(out.data(), static_cast<int32_t>(record.Reserved));
  PutU16(out, 4, record.Locked);
  for (const TextField& f : kTextFields) {
    const std::string& text = record.*f.member;
    // Longer text is cut at capacity: a 15-character last name is stored as its first 13, with
    // length byte 13.
    const size_t length = std::min(text.size(), f.capacity);
    out[f.offset] = static_cast<uint8_t>(length);
    std::copy_n(text.begin(), length, out.begin() + static_cast<std::ptrdiff_t>(f.offset + 1));
  }
  // The numbers take the two 16-bit slots that follow State's two characters.
  PutU16(out, 167, record.StateNumber);
  PutU16(out, 169, record.Spare);
  return out;
}

EmployerRecord DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize> in) {
  EmployerRecord record;
  DecodeEmployerInto(in, record);
  return record;
}

void ClearEmployer(EmployerRecord& record) {
  record.Reserved = 0;
  record.Locked = 0;
  record.StateNumber = 0;
  record.Spare = 0;
  for (const TextField& f : kTextFields) (record.*f.member).clear();
}

// Reads just these five fields through SelectionFieldsIn, leaving the rest of the bytes undecoded.
SelectionFields SelectionFieldsOf(std::span<const uint8_t, kEmployerRecordSize> in) {
  const SelectionFieldsIn fields{in};
  return SelectionFields{fields.Locked(), fields.StateNumber(), fields.Company(), fields.JobFunctions(),
                         fields.LastName()};
}

// The company, unless it is empty or all blanks; then the last name stands in, so a person with no
// company still sorts by name.
std::string_view RangeName(std::string_view company, std::string_view lastName) {
  return company.find_first_not_of(' ') == std::string_view::npos ? lastName : company;
}

// Only these five members are set; the record's other members keep whatever they held.
void DecodeSelectionFields(std::span<const uint8_t, kEmployerRecordSize> in, EmployerRecord& record) {
  const SelectionFields fields = SelectionFieldsOf(in);
  record.Locked = fields.locked;
  record.StateNumber = fields.stateNumber;
  record.Company.assign(fields.company);
  record.JobFunctions.assign(fields.jobFunctions);
  record.LastName.assign(fields.lastName);
}

void DecodeEmployerInto(std::span<const uint8_t, kEmployerRecordSize> in, EmployerRecord& record) {
  record.Reserved = static_cast<uint32_t>(GetI32(in.data()));
  record.Locked = GetU16(in, 4);
  for (const TextField& f : kTextFields) {
    // The length byte is clamped to capacity, so a bad byte cannot read into the next field: 200
    // in State's byte yields 2 characters. TextLengthsFit reports such records.
    const size_t length = std::min<size_t>(in[f.offset], f.capacity);
    const auto* first = reinterpret_cast<const char*>(in.data() + f.offset + 1);
    (record.*f.member).assign(first, length);
  }
  record.StateNumber = GetU16(in, 167);
  record.Spare = GetU16(in, 169);
}

// One letter for each entry of JobFunctionCodes, so a new record starts with every job function.
const std::string_view kAllJobFunctions = "ACEFGHILMO";

EmployerRecord NewEmployerRecord() {
  EmployerRecord record;
  record.JobFunctions = std::string(kAllJobFunctions);
  return record;
}

bool TextLengthsFit(std::span<const uint8_t, kEmployerRecordSize> bytes) {
  return std::all_of(std::begin(kTextFields), std::end(kTextFields),
                     [&](const TextField& f) { return bytes[f.offset] <= f.capacity; });
}

// A field of blanks alone counts as empty.
bool HasName(const EmployerRecord& record) {
  return !TrimTrailingBlanks(record.Company).empty() || !TrimTrailingBlanks(record.FirstName).empty() ||
         !TrimTrailingBlanks(record.LastName).empty();
}

bool HasPostalAddress(const EmployerRecord& record) {
  return !TrimTrailingBlanks(record.Address1).empty() || !TrimTrailingBlanks(record.Address2).empty();
}

const std::array<std::string_view, kStateCount> StateCodes = {
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN", "KS", "KY",
    "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH",
    "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "OT"};

const std::array<std::string_view, kRegionCount> RegionNames = {"Western", "Mid-West", "North-East & Mid-Atlantic",
                                                                "South-East, Texas & Gulf", "Other"};

const std::array<std::bitset<256>, kRegionCount> RegionStates = {
    StatesOf({"AK", "AZ", "CA", "CO", "HI", "ID", "MT", "NM", "NV", "OR", "UT", "WA", "WY"}),
    StatesOf({"AR", "IA", "IL", "IN", "KS", "MI", "MN", "MO", "ND", "NE", "OH", "SD", "WI"}),
    StatesOf({"CT", "DC", "DE", "MA", "MD", "ME", "NH", "NJ", "NY", "PA", "RI", "VT", "WV"}),
    StatesOf({"AL", "FL", "GA", "KY", "LA", "MS", "NC", "OK", "SC", "TN", "TX", "VA"}),
    StatesOf({"OT"}),
};

const std::array<char, kJobFunctionCount> JobFunctionCodes = {'A', 'C', 'E', 'F', 'G', 'H', 'I', 'L', 'M', 'O'};

const std::array<std::string_view, kJobFunctionCount> JobFunctionNames = {
    "Accounting", "Computer Science",       "Engineering",  "Finance",           "General Business / Mgmt",
    "Healthcare", "International Business", "Liberal Arts", "Marketing / Sales", "Other"};

const std::array<std::string_view, kSalutationCount> Salutations = {"Mr", "Ms", "Dr", "Sr"};

int StateNumberOf(std::string_view state) {
  if (state.size() != 2) return 0;  // every code is two letters: the loop compares them as such
  for (int i = 0; i < kStateCount; ++i) {
    const std::string_view code = StateCodes[static_cast<size_t>(i)];
    // State numbers are 1-based in StateCodes order: "AK" gives 1 and "OT" gives 52, with 0 left
    // for an unknown code.
    if (code[0] == state[0] && code[1] == state[1]) return i + 1;
  }
  return 0;
}

bool InRegion(uint16_t stateNumber, int region) {
  if (region < 1 || region > kRegionCount) return false;
  // Regions are 1-based. Only the low byte of the state number is tested, so any 16-bit value
  // stays within the 256-bit set.
  return RegionStates[static_cast<size_t>(region - 1)].test(stateNumber & 0xFF);
}

bool HasJobFunction(std::string_view jobFunctions, int jobFunction) {
  if (jobFunction < 1 || jobFunction > kJobFunctionCount) return false;
  // Job functions are 1-based into JobFunctionCodes: 3 looks for 'E' anywhere in the string.
  return jobFunctions.find(JobFunctionCodes[static_cast<size_t>(jobFunction - 1)]) != std::string_view::npos;
}

bool InRegion(const EmployerRecord& record, int region) { return InRegion(record.StateNumber, region); }

bool HasJobFunction(const EmployerRecord& record, int jobFunction) {
  return HasJobFunction(record.JobFunctions, jobFunction);
}

namespace {

std::string CompanyKeyFrom(std::string_view company, std::string_view lastName) {
  // Cut or padded with blanks to kCompanyKeyLength, then ASCII lowercase made uppercase, so "acme"
  // and "ACME" give the same key; other bytes are left as they are.
  std::string key = PadToWidth(RangeName(company, lastName), kCompanyKeyLength);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

std::string CompanyKey(const EmployerRecord& record, int indexNumber) {
  // Any index other than the company index gets an empty key.
  if (indexNumber != kCompanyIndex) return {};
  return CompanyKeyFrom(record.Company, record.LastName);
}

std::string CompanyKeyOf(std::span<const uint8_t, kEmployerRecordSize> bytes) {
  const SelectionFields fields = SelectionFieldsOf(bytes);
  return CompanyKeyFrom(fields.company, fields.lastName);
}

std::string PadToWidth(std::string_view text, int width) {
  // A negative width is taken as 0 and gives an empty string.
  const auto n = static_cast<size_t>(std::max(width, 0));
  std::string out(text.substr(0, n));
  out.resize(n, ' ');
  return out;
}

std::string PadWithBlocks(std::string_view text, int width) {
  const auto n = static_cast<size_t>(std::max(width, 0));
  std::string out(text.substr(0, n));
  // Same as PadToWidth, but the filler is character 254 instead of a blank.
  out.resize(n, static_cast<char>(254));
  return out;
}

std::string TrimTrailingBlanks(std::string_view text) {
  // Only trailing spaces go, and tabs stay; text of spaces alone gives "".
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace vx
