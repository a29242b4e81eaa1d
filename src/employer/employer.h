// The employer record: one 351-byte record per employer address in either list, its code
// tables and the company key that orders the company index.
//
// Record layout (little-endian; a text field is a length byte followed by its capacity):
//   off size field          off size field
//     0   4  Reserved        164   3  State (2)
//     4   2  Locked          167   2  StateNumber
//     6   3  Salutation (2)  169   2  Spare
//     9  11  FirstName (10)  171  13  JobFunctions (12)
//    20   2  MiddleInitial   184  13  Phone (12)
//    22  14  LastName (13)   197  13  Fax (12)
//    36  32  Title (31)      210  47  Notes1 (46)
//    68  32  Company (31)    257  47  Notes2 (46)
//   100  32  Address1 (31)   304  47  Notes3 (46)
//   132  32  Address2 (31)
// Only the first `length` bytes of a text field count; the bytes behind need not be zero.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vx {

constexpr size_t kEmployerRecordSize = 351;
constexpr int kCompanyKeyLength = 31;
constexpr int kCompanyIndex = 1;

struct EmployerRecord {
  uint32_t Reserved = 0;  // the engine's free-slot link; never touched by the program
  uint16_t Locked = 0;    // any non-zero value means locked (non-printable)
  std::string Salutation;
  std::string FirstName;
  std::string MiddleInitial;
  std::string LastName;
  std::string Title;
  std::string Company;
  std::string Address1;
  std::string Address2;
  std::string State;
  uint16_t StateNumber = 0;
  uint16_t Spare = 0;
  std::string JobFunctions;
  std::string Phone;
  std::string Fax;
  std::string Notes1;
  std::string Notes2;
  std::string Notes3;

  bool operator==(const EmployerRecord&) const = default;
  bool IsLocked() const { return Locked != 0; }
};

using EmployerBytes = std::array<uint8_t, kEmployerRecordSize>;

// Text longer than a field's capacity is cut to it.
EmployerBytes EncodeEmployer(const EmployerRecord& record);
// A length byte beyond its field's capacity (a damaged record) is taken as the capacity.
EmployerRecord DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize> bytes);
// The same into an existing record, reusing its strings (walks decode one record per entry).
void DecodeEmployerInto(std::span<const uint8_t, kEmployerRecordSize> bytes, EmployerRecord& record);
// Only the fields the selection test reads: Company, StateNumber, JobFunctions, Locked.
// The fields a selection looks at, where they stand in a record's bytes.
struct SelectionFields {
  uint16_t locked;
  uint16_t stateNumber;
  std::string_view company, jobFunctions, lastName;
};
// The name a record is ordered by in the company index (its company, or its last name when
// it has none), as a company range compares it: a range test on the company alone would put a
// record keyed by its last name outside any range with a start.
std::string_view RangeName(std::string_view company, std::string_view lastName);
SelectionFields SelectionFieldsOf(std::span<const uint8_t, kEmployerRecordSize> in);
// The same fields one at a time, for a walk over a great many records that reads only the
// ones its test needs: each field left unread is memory it need not wait for.
struct SelectionFieldsIn {
  std::span<const uint8_t, kEmployerRecordSize> in;
  uint16_t Locked() const { return static_cast<uint16_t>(in[4] | in[5] << 8); }
  uint16_t StateNumber() const { return static_cast<uint16_t>(in[167] | in[168] << 8); }
  std::string_view Company() const { return Text(68, 31); }
  std::string_view JobFunctions() const { return Text(171, 12); }
  std::string_view LastName() const { return Text(22, 13); }

 private:
  std::string_view Text(size_t at, size_t capacity) const {
    return {reinterpret_cast<const char*>(in.data() + at + 1), std::min<size_t>(in[at], capacity)};
  }
};
void DecodeSelectionFields(std::span<const uint8_t, kEmployerRecordSize> bytes, EmployerRecord& record);
// All fields empty or zero, as 351 zero bytes decode.
void ClearEmployer(EmployerRecord& record);

// A new record: all zero, with every job function preset.
EmployerRecord NewEmployerRecord();

// Whether every text field's length byte is within the field, as the program writes them (a
// damaged slot, or one that never held an employer, may say more).
bool TextLengthsFit(std::span<const uint8_t, kEmployerRecordSize> bytes);
// Whether the record names someone to write to: a company, a first or a last name that is
// not blank. A record without one is no employer (its key would be blanks).
bool HasName(const EmployerRecord& record);
// Whether the record has an address to mail to: either address line not blank. Labels and
// envelopes of a name alone are not printed on sheets, nor recorded as mailed.
bool HasPostalAddress(const EmployerRecord& record);

// --- Code tables -------------------------------------------------------------------------

constexpr int kStateCount = 52;
constexpr int kRegionCount = 5;
constexpr int kJobFunctionCount = 10;
constexpr int kSalutationCount = 4;

extern const std::array<std::string_view, kStateCount> StateCodes;     // position 1 = [0]
extern const std::array<std::string_view, kRegionCount> RegionNames;   // region 1 = [0]
extern const std::array<std::bitset<256>, kRegionCount> RegionStates;  // sets of state numbers
extern const std::array<char, kJobFunctionCount> JobFunctionCodes;     // function 1 = [0]
extern const std::array<std::string_view, kJobFunctionCount> JobFunctionNames;
extern const std::array<std::string_view, kSalutationCount> Salutations;
extern const std::string_view kAllJobFunctions;  // "ACEFGHILMO"

// Position 1-52 of a state code in StateCodes, or 0 when it is none of them.
int StateNumberOf(std::string_view state);
bool InRegion(const EmployerRecord& record, int region);             // region 1-5
bool HasJobFunction(const EmployerRecord& record, int jobFunction);  // function 1-10
bool InRegion(uint16_t stateNumber, int region);
bool HasJobFunction(std::string_view jobFunctions, int jobFunction);

// --- Keys and text helpers ---------------------------------------------------------------

// The key of `record` in index `indexNumber`: for the company index, Company (else LastName
// when Company is blank) padded or cut to 31 characters, a-z made upper case. Empty text
// for any other index.
std::string CompanyKey(const EmployerRecord& record, int indexNumber);
// The company key of an encoded record, without decoding the rest of it.
std::string CompanyKeyOf(std::span<const uint8_t, kEmployerRecordSize> bytes);

std::string PadToWidth(std::string_view text, int width);
std::string PadWithBlocks(std::string_view text, int width);  // pads with byte 254
std::string TrimTrailingBlanks(std::string_view text);

}  // namespace vx
