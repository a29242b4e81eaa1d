// Contacts as people's files hold them: phones in their common forms, every bad value named by
// line, column and value, overlong values cut on request.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool/formats/phone.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

struct ContactImport : ListToolTest {
  std::ostringstream out, err;

  int Import(const std::string& csv, const ImportOptions& options = {}) {
    dir.Write("in.csv", csv);
    return list_tool::Import(dos, "list", dir.File("in.csv"), options, out, err);
  }
};

TEST(Phones, CommonFormsAreStoredAsTheEntryFormStoresThem) {
  struct Case {
    const char* given;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"6175550122", "617-555-0122"},
      {"(617) 555-0122", "617-555-0122"},
      {"+1 617 555 0122", "617-555-0122"},
      {"617.555.0122", "617-555-0122"},
      {"1-617-555-0122", "617-555-0122"},
      {" 617 555 0122 ", "617-555-0122"},
      {"617-555-0122", "617-555-0122"},
      {"   -555-0122", "   -555-0122"},  // typed into the form without an area code
      {"617-555-01", "617-555-01"},      // and with the number's end left out
      {"12", nullptr},
      {"", ""},
      {"555-0122", nullptr},
      {"61755501223", nullptr},
      {"+44 20 7946 0958", nullptr},
      {"617-555-0122 x12", nullptr},
      {"617/555/0122", nullptr},
      {"(617) 555-012", nullptr},
      {"1+617 555 0122", nullptr},
  };
  for (const Case& c : cases) {
    const auto stored = PhoneAsEntered(c.given);
    if (c.stored == nullptr)
      EXPECT_FALSE(stored) << c.given << " became " << *stored;
    else
      EXPECT_EQ(stored.value_or("(refused)"), c.stored) << c.given;
  }
}

TEST_F(ContactImport, PhonesAndFaxesGoInAsTheFormHasThem) {
  ASSERT_EQ(Import("Company,Phone,Fax\nAcme,(617) 555-0122,+1 617 555 0199\nBeta,617.555.0100,\n"), 0) << err.str();
  const auto rows = ExportedRows("list");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].fields[11], "617-555-0122");
  EXPECT_EQ(rows[1].fields[12], "617-555-0199");
  EXPECT_EQ(rows[2].fields[11], "617-555-0100");
}

// Each bad row by its line, the column, the value found and why, in one run; every problem of
// a row, not only its first; nothing written.
TEST_F(ContactImport, EveryBadValueIsNamedByLineColumnAndValue) {
  EXPECT_EQ(Import("Company,Phone,State,Fax\n"
                   "Acme,617-555-0122,OH,\n"
                   "Beta,555-0122,OH,\n"
                   "Gamma,617-555-0122,Ohio Valley,12\n"
                   "Delta,617-555-0122\n"),
            1);
  const std::string said = err.str();
  for (const char* bad : {"line 3: Phone \"555-0122\" is not a telephone number of ten digits, such as 617-555-0122 "
                          "(column \"Phone\": \"555-0122\")",
                          "line 4: State \"Ohio Valley\" is not a state code or a state's name (column \"State\": "
                          "\"Ohio Valley\")",
                          "line 4: Fax \"12\" is not a telephone number", "line 5: 2 fields where the header names 4",
                          "3 rows are bad; nothing was imported"})
    EXPECT_NE(said.find(bad), std::string::npos) << bad << " in\n" << said;
  EXPECT_EQ(said.find("line 2"), std::string::npos) << said;
  EXPECT_FALSE(dir.Exists("list.DAT")) << "nothing written";
}

// --cut: a value too long for its field is cut to it and the row imported, the cut listed;
// what is wrong in another way is still refused.
TEST_F(ContactImport, CutShortensOverlongValuesAndListsTheirRows) {
  const std::string company(40, 'C'), notes(50, 'n');
  const std::string csv = "Company,LastName,Notes1\n" + company + ",Smith," + notes + "\nAcme,Jones,short\n";
  EXPECT_EQ(Import(csv), 1) << "refused without --cut";
  EXPECT_FALSE(dir.Exists("list.DAT"));

  ImportOptions cut;
  cut.cut = true;
  ASSERT_EQ(Import(csv, cut), 0) << err.str();
  const std::string said = out.str();
  EXPECT_NE(said.find("line 2: Company cut to 31 characters (column \"Company\": \"" + company + "\")"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("line 2: Notes1 cut to 46 characters"), std::string::npos) << said;
  EXPECT_EQ(said.find("line 3"), std::string::npos) << said;
  EXPECT_NE(said.find("1 row had values cut to their fields"), std::string::npos) << said;
  const auto rows = ExportedRows("list");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].fields[6], std::string(31, 'C'));
  EXPECT_EQ(rows[2].fields[13], std::string(46, 'n'));

  std::ostringstream o, e;
  EXPECT_EQ(list_tool::Import(dos, "other", dir.File("in.csv"), cut, o, e), 0);
  dir.Write("in.csv", "Company,Phone\nAcme,call me\n");
  EXPECT_EQ(list_tool::Import(dos, "third", dir.File("in.csv"), cut, o, e), 1) << "a bad phone is no overlong one";
  EXPECT_FALSE(dir.Exists("third.DAT"));
}

}  // namespace
}  // namespace vx::list_tool
