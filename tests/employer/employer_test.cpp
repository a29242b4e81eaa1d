/*
 * Checks the fixed 351-byte employer record layout: each text field is a length byte followed by
 * its letters at a set offset, numbers are stored low byte first, and decoding an encoding gives
 * back the same record. It also checks that overlong text is cut, and that damaged lengths are
 * clamped on decode. Company keys must come out upper-cased and padded to 31. State, region and
 * job-function lookups must follow their code tables, and the padding and trimming helpers must
 * behave as shown.
 */
#include "employer/employer.h"

#include <gtest/gtest.h>

#include <set>

namespace vx {
namespace {

// Fills every text field, the lock and the state number so the layout test finds bytes at each
// offset; Notes2 stays empty to cover a zero-length field.
EmployerRecord Sample() {
  EmployerRecord r = NewEmployerRecord();
  r.Locked = 1;
  r.Salutation = "Ms";
  r.FirstName = "Dana";
  r.MiddleInitial = "Q";
  r.LastName = "Whitfield";
  r.Title = "Director of Recruiting";
  r.Company = "Harbor Line Freight";
  r.Address1 = "200 Dock Street";
  r.Address2 = "Tacoma, WA 98402";
  r.State = "WA";
  r.StateNumber = static_cast<uint16_t>(StateNumberOf("WA"));
  r.JobFunctions = "CEM";
  r.Phone = "555-555-0100";
  r.Fax = "555-555-0101";
  r.Notes1 = "Met at the spring fair";
  r.Notes3 = "Call back in May";
  return r;
}

TEST(EmployerRecord, FieldsSitAtTheirOffsets) {
  EmployerRecord r = Sample();
  // Distinct bytes show the byte order: 0x04030201 must come out as 1,2,3,4 at offsets 0 to 3, and
  // 0xBEEF as EF then BE at 169 and 170.
  r.Reserved = 0x04030201;
  r.Spare = 0xBEEF;
  const EmployerBytes b = EncodeEmployer(r);
  ASSERT_EQ(b.size(), 351u);
  struct Field {
    size_t offset;
    std::string text;
  };
  const Field texts[] = {{6, "Ms"},
                         {9, "Dana"},
                         {20, "Q"},
                         {22, "Whitfield"},
                         {36, "Director of Recruiting"},
                         {68, "Harbor Line Freight"},
                         {100, "200 Dock Street"},
                         {132, "Tacoma, WA 98402"},
                         {164, "WA"},
                         {171, "CEM"},
                         {184, "555-555-0100"},
                         {197, "555-555-0101"},
                         {210, "Met at the spring fair"},
                         {257, ""},
                         {304, "Call back in May"}};
  for (const Field& f : texts) {
    // The length byte sits at the listed offset and the letters follow it, so a field's text
    // starts at offset plus one.
    EXPECT_EQ(b[f.offset], f.text.size()) << f.offset;
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(f.offset) + 1,
                          b.begin() + static_cast<long>(f.offset + 1 + f.text.size())),
              f.text);
  }
  EXPECT_EQ((std::vector<uint8_t>{b[0], b[1], b[2], b[3]}), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[167], 48);  // WA is state 48
  EXPECT_EQ(b[168], 0);
  EXPECT_EQ(b[169], 0xEF);
  EXPECT_EQ(b[170], 0xBE);
  // Decoding must restore every field, Reserved and Spare included, for the record to compare
  // equal.
  EXPECT_EQ(DecodeEmployer(b), r);
}

TEST(EmployerRecord, OverlongTextIsCutAndDamagedLengthsAreClamped) {
  EmployerRecord r;
  r.Company = std::string(40, 'C');
  r.State = "XYZ";
  const EmployerBytes b = EncodeEmployer(r);
  // Company has room for 31 letters, so 40 are cut to 31; State has room for 2, so "XYZ" keeps
  // only "XY".
  EXPECT_EQ(b[68], 31);
  EXPECT_EQ(b[164], 2);
  EXPECT_EQ(b[167], 0) << "the state letters do not spill into StateNumber";

  EmployerBytes damaged{};
  damaged.fill(0xFF);
  const EmployerRecord d = DecodeEmployer(damaged);
  // All-0xFF bytes read as length 255 everywhere; decoding clamps each length to its field's room,
  // 2 for Salutation and 46 for Notes3, and a Locked byte of 0xFF counts as locked.
  EXPECT_EQ(d.Salutation.size(), 2u);
  EXPECT_EQ(d.Notes3.size(), 46u);
  EXPECT_TRUE(d.IsLocked());
}

TEST(EmployerRecord, NewRecordIsZeroWithAllJobFunctions) {
  const EmployerBytes b = EncodeEmployer(NewEmployerRecord());
  EmployerBytes expected{};
  // A new record is all zero except JobFunctions, which holds all ten codes: length 10 at 171,
  // letters from 172.
  expected[171] = 10;
  std::copy_n("ACEFGHILMO", 10, expected.begin() + 172);
  EXPECT_EQ(b, expected);
}

TEST(CompanyKey, BuiltFromCompanyOrLastName) {
  struct Case {
    std::string company, lastName, key;
  };
  // Keys are 31 wide: the company, or the last name when the company is blank. Only a-z are
  // upper-cased, the rest is space-padded, and text past 31 is cut, as the 33-letter case shows.
  const Case cases[] = {
      {"Acme", "Smith", "ACME" + std::string(27, ' ')},
      {"acme", "", "ACME" + std::string(27, ' ')},
      {"   ", "Smith", "SMITH" + std::string(26, ' ')},
      {"", "", std::string(31, ' ')},
      {std::string(31, 'x'), "", std::string(31, 'X')},
      {"\x82"
       "cole 9 & co.",
       "",
       "\x82"
       "COLE 9 & CO." +
           std::string(18, ' ')},  // only a-z change
      {std::string(31, 'k') + "zz", "", std::string(31, 'K')},
  };
  for (const Case& c : cases) {
    EmployerRecord r;
    r.Company = c.company;
    r.LastName = c.lastName;
    EXPECT_EQ(CompanyKey(r, 1), c.key) << "'" << c.company << "'";
  }
  // Key kinds 2 and 0 both give an empty key, even for a named record.
  EXPECT_EQ(CompanyKey(Sample(), 2), "");
  EXPECT_EQ(CompanyKey(Sample(), 0), "");
}

// An employer is someone to write to: a company, a first or a last name; blanks are none.
TEST(EmployerRecord, HasNameNeedsACompanyFirstOrLastName) {
  struct Case {
    std::string company, firstName, lastName;
    bool named;
  };
  const Case cases[] = {
      {"Acme", "", "", true}, {"", "Dana", "", true},    {"", "", "Smith", true},
      {"", "", "", false},    {"   ", " ", "  ", false},
  };
  for (const Case& c : cases) {
    EmployerRecord r = Sample();
    r.Company = c.company;
    r.FirstName = c.firstName;
    r.LastName = c.lastName;
    EXPECT_EQ(HasName(r), c.named) << "'" << c.company << "' '" << c.firstName << "' '" << c.lastName << "'";
  }
}

TEST(CodeTables, EveryStateBelongsToExactlyOneRegion) {
  // State numbers run 1 to 52, with OT as 52; 0 stands for no state and lies in no region.
  ASSERT_EQ(StateCodes.size(), 52u);
  for (int s = 1; s <= kStateCount; ++s) {
    int regions = 0;
    for (const auto& set : RegionStates) regions += set.test(static_cast<size_t>(s));
    EXPECT_EQ(regions, 1) << StateCodes[static_cast<size_t>(s - 1)];
  }
  EmployerRecord r;
  r.StateNumber = static_cast<uint16_t>(StateNumberOf("OT"));
  EXPECT_EQ(r.StateNumber, 52);
  EXPECT_TRUE(InRegion(r, 5));
  EXPECT_FALSE(InRegion(r, 1));
  r.StateNumber = static_cast<uint16_t>(StateNumberOf("DC"));
  EXPECT_TRUE(InRegion(r, 3));
  // 0x0100|48 has a high byte of 1; InRegion reads only the low byte, 48, which is WA, in region
  // 1.
  r.StateNumber = 0x0100 | 48;  // only the low byte counts
  EXPECT_TRUE(InRegion(r, 1));
  r.StateNumber = 0;
  for (int region = 1; region <= 5; ++region) EXPECT_FALSE(InRegion(r, region));
  // StateNumberOf matches upper-case codes only, so lower case gives 0.
  EXPECT_EQ(StateNumberOf("wa"), 0);
  EXPECT_EQ(RegionNames[3], "South-East, Texas & Gulf");
  EXPECT_EQ(JobFunctionNames[4], "General Business / Mgmt");
}

TEST(CodeTables, JobFunctionsAndLockState) {
  EmployerRecord r;
  r.JobFunctions = "CA";
  // "CA" answers for functions 1 and 2 but not 3; 11 lies past the ten codes.
  EXPECT_TRUE(HasJobFunction(r, 1));
  EXPECT_TRUE(HasJobFunction(r, 2));
  EXPECT_FALSE(HasJobFunction(r, 3));
  EXPECT_FALSE(HasJobFunction(r, 11));
  // Any nonzero lock value, not just 1, counts as locked.
  r.Locked = 2;
  EXPECT_TRUE(r.IsLocked());
  std::set<char> codes(JobFunctionCodes.begin(), JobFunctionCodes.end());
  // Sorted through a set, the code table must hold exactly the letters of kAllJobFunctions.
  EXPECT_EQ(std::string(codes.begin(), codes.end()), std::string(kAllJobFunctions));
}

TEST(TextHelpers, PadAndTrim) {
  EXPECT_EQ(PadToWidth("abc", 5), "abc  ");
  EXPECT_EQ(PadToWidth("abcdef", 3), "abc");
  EXPECT_EQ(PadWithBlocks("ab", 4), "ab\xFE\xFE");
  // Only trailing blanks go: leading spaces stay, and a tab before the final space is kept.
  EXPECT_EQ(TrimTrailingBlanks("  a b  "), "  a b");
  EXPECT_EQ(TrimTrailingBlanks("a\t "), "a\t");
  EXPECT_EQ(TrimTrailingBlanks("   "), "");
}

}  // namespace
}  // namespace vx
