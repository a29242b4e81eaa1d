// The header rows of the common contact exports, each written from its documented column list,
// imported and exported back field by field.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

// The Google row labels Phone 1 Mobile, Phone 2 Work, Phone 3 Work Fax, Address 1 Home and Address
// 2 Work. In the expected export the phone comes from Phone 2, the fax from Phone 3 and the
// address from Address 2.
const char* const kGoogle =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
    "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,Photo,"
    "Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
    "Phone 3 - Label,Phone 3 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
    "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
    "Address 1 - Extended Address,Address 2 - Label,Address 2 - Formatted,Address 2 - Street,Address 2 - City,"
    "Address 2 - PO Box,Address 2 - Region,Address 2 - Postal Code,Address 2 - Country,"
    "Address 2 - Extended Address";

// Outlook's row checks three things: Business Street and Business Street 2 are joined with ", ",
// the lower-case state "ma" comes out as "MA", and the undotted "6175550122" comes out dashed.
const char* const kOutlook =
    "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,Business Street 2,"
    "Business Street 3,Business City,Business State,Business Postal Code,Business Country/Region,Home Street,"
    "Home Street 2,Home Street 3,Home City,Home State,Home Postal Code,Home Country/Region,Other Street,"
    "Other Street 2,Other Street 3,Other City,Other State,Other Postal Code,Other Country/Region,Assistant's Phone,"
    "Business Fax,Business Phone,Business Phone 2,Callback,Car Phone,Company Main Phone,Home Fax,Home Phone,"
    "Home Phone 2,ISDN,Mobile Phone,Other Fax,Other Phone,Pager,Primary Phone,Radio Phone,TTY/TDD Phone,Telex,"
    "Account,Anniversary,Assistant's Name,Billing Information,Birthday,Business Address PO Box,Categories,Children,"
    "Directory Server,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,E-mail 2 Type,"
    "E-mail 2 Display Name,E-mail 3 Address,E-mail 3 Type,E-mail 3 Display Name,Gender,Government ID Number,Hobby,"
    "Home Address PO Box,Initials,Internet Free Busy,Keywords,Language,Location,Manager's Name,Mileage,Notes,"
    "Office Location,Organizational ID Number,Other Address PO Box,Priority,Private,Profession,Referred By,"
    "Sensitivity,Spouse,User 1,User 2,User 3,User 4,Web Page";

// Of these seven columns, the expected export keeps only the names, Position and Company. URL and
// Connected On reach no field unless a --map sends them there, as the notes test does for
// Connected On.
const char* const kLinkedIn = "First Name,Last Name,URL,Email Address,Company,Position,Connected On";

// Thunderbird's row fills both Work and Home address columns, and the expected export takes the
// Work ones. Unlike Outlook's Business Street 2, Work Address 2 ("Floor 9") does not appear in it.
const char* const kThunderbird =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
    "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
    "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
    "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes";

// A row of the header's width with the given columns filled.
std::string RowFor(const std::string& header, const std::map<std::string, std::string>& values) {
  std::string error;
  // The header is given a line end so it parses as one whole row, and that row's fields are the
  // column names in file order.
  const auto names = ParseCsv(header + "\n", error);
  std::vector<std::string> fields;
  // Walking the header rather than the map gives the row exactly the header's width and order. A
  // map key that names no column is dropped without notice.
  for (const std::string& name : names->front().fields) {
    const auto it = values.find(name);
    fields.push_back(it == values.end() ? "" : it->second);
  }
  return CsvLine(fields);
}

// One entry per export format. name is both the trace label and the list name passed to Import and
// ExportedRows. header is the file's first row, and values fills its single data row by column.
struct ContactsExport {
  const char* name;
  const char* header;
  std::map<std::string, std::string> values;
  std::vector<std::string> exported;  // the sixteen fields, in the export's order
};

using ContactColumns = ListToolTest;

TEST_F(ContactColumns, TheFourExportsGoInFieldByField) {
  // The expected fields show what import makes of each value. "Dr." becomes "Dr", "Mrs." becomes
  // "Ms" and "Quinn" becomes "Q". "(617) 555-0111 ::: 617-555-0112" keeps only its first number,
  // dashed. Fields 0, 10, 14 and 15 are the same in every entry.
  const ContactsExport exports[] = {
      {"Google",
       kGoogle,
       {{"First Name", "Dana"},
        {"Middle Name", "Quinn"},
        {"Last Name", "Delacroix"},
        {"Name Prefix", "Dr."},
        {"Organization Name", "Amber Prairie Labs"},
        {"Organization Title", "Hiring Manager"},
        {"Notes", "Met at the fair"},
        {"E-mail 1 - Label", "* Work"},
        {"E-mail 1 - Value", "dana@example.com"},
        {"Phone 1 - Label", "Mobile"},
        {"Phone 1 - Value", "617 555 0100"},
        {"Phone 2 - Label", "Work"},
        {"Phone 2 - Value", "(617) 555-0111 ::: 617-555-0112"},
        {"Phone 3 - Label", "Work Fax"},
        {"Phone 3 - Value", "+1 617 555 0199"},
        {"Address 1 - Label", "Home"},
        {"Address 1 - Formatted", "12 Elm St\nSpringfield, IL 62701"},
        {"Address 1 - Street", "12 Elm St"},
        {"Address 1 - City", "Springfield"},
        {"Address 1 - Region", "IL"},
        {"Address 1 - Postal Code", "62701"},
        {"Address 2 - Label", "Work"},
        {"Address 2 - Street", "9132 Mill Street"},
        {"Address 2 - City", "Fairmont"},
        {"Address 2 - Region", "AR"},
        {"Address 2 - Postal Code", "07320"},
        {"Address 2 - Country", "US"}},
       {"0", "Dr", "Dana", "Q", "Delacroix", "Hiring Manager", "Amber Prairie Labs", "9132 Mill Street",
        "Fairmont, AR 07320", "AR", "", "617-555-0111", "617-555-0199", "Met at the fair", "", ""}},
      {"Outlook",
       kOutlook,
       {{"Title", "Mrs."},
        {"First Name", "Ann"},
        {"Middle Name", "B"},
        {"Last Name", "Lee"},
        {"Suffix", "PhD"},
        {"Company", "Acme Tools"},
        {"Department", "Sales"},
        {"Job Title", "Buyer"},
        {"Business Street", "100 Harbor Road"},
        {"Business Street 2", "Suite 4"},
        {"Business City", "Boston"},
        {"Business State", "ma"},
        {"Business Postal Code", "02110"},
        {"Home Street", "7 Side Lane"},
        {"Home City", "Quincy"},
        {"Home State", "MA"},
        {"Business Fax", "617.555.0123"},
        {"Business Phone", "6175550122"},
        {"Home Phone", "617-555-0188"},
        {"Mobile Phone", "617-555-0177"},
        {"E-mail Address", "ann@example.com"},
        {"Notes", "Prefers mornings"}},
       {"0", "Ms", "Ann", "B", "Lee", "Buyer", "Acme Tools", "100 Harbor Road, Suite 4", "Boston, MA 02110", "MA", "",
        "617-555-0122", "617-555-0123", "Prefers mornings", "", ""}},
      {"LinkedIn",
       kLinkedIn,
       {{"First Name", "Bo"},
        {"Last Name", "Roe"},
        {"URL", "https://example.com/in/bo"},
        {"Email Address", ""},
        {"Company", "Baker & Sons"},
        {"Position", "Engineering Lead"},
        {"Connected On", "02 Nov 2026"}},
       {"0", "", "Bo", "", "Roe", "Engineering Lead", "Baker & Sons", "", "", "", "", "", "", "", "", ""}},
      {"Thunderbird",
       kThunderbird,
       {{"First Name", "Cy"},
        {"Last Name", "Park"},
        {"Display Name", "Cy Park"},
        {"Primary Email", "cy@example.com"},
        {"Work Phone", "(312) 555-0140"},
        {"Home Phone", "312-555-0141"},
        {"Fax Number", "312 555 0142"},
        {"Home Address", "3 Oak Court"},
        {"Home City", "Evanston"},
        {"Work Address", "1 Lake Plaza"},
        {"Work Address 2", "Floor 9"},
        {"Work City", "Chicago"},
        {"Work State", "IL"},
        {"Work ZipCode", "60601"},
        {"Job Title", "Director"},
        {"Department", "Operations"},
        {"Organization", "Corvanta Freight"},
        {"Notes", "Call after 10"}},
       {"0", "", "Cy", "", "Park", "Director", "Corvanta Freight", "1 Lake Plaza", "Chicago, IL 60601", "IL", "",
        "312-555-0140", "312-555-0142", "Call after 10", "", ""}},
  };
  // Every entry overwrites the same in.csv before its import, so each import reads only its own
  // format's row.
  for (const ContactsExport& e : exports) {
    SCOPED_TRACE(e.name);
    // The header ends in "\r\n", but the data row from RowFor has no line end at all. The reader
    // therefore has to accept CRLF line ends and a last line without an end.
    dir.Write("in.csv", std::string(e.header) + "\r\n" + RowFor(e.header, e.values));
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, e.name, dir.File("in.csv"), {}, out, err), 0) << err.str();
    // ExportedRows gives the header row first, then one row per employer. Two rows means the
    // single data row became exactly one employer.
    const auto rows = ExportedRows(e.name);
    ASSERT_EQ(rows.size(), 2u);
    const auto& header = rows[0].fields;
    // Streaming header[i] names the column of any mismatch. The loop runs over the export header's
    // width, which exported's sixteen entries are laid out to match.
    for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(rows[1].fields[i], e.exported[i]) << header[i];
  }
}

// Columns nothing knows are named once and left out; --map takes them into a field (City and
// ZIP join into Address 2) or leaves out a known one.
TEST_F(ContactColumns, MapTakesOtherColumnsAndTheRestAreListedOnce) {
  // Acme's Notes value runs past sixty characters. It does not stop the import only because the
  // map "Notes=" leaves that column out.
  dir.Write("in.csv",
            "Firm,Surname,Email,Town,Zip,Region,Notes,Web\n"
            "Acme,Smith,a@example.com,Springfield,62701,IL,too long to keep " +
                std::string(60, 'x') +
                ",w\n"
                "Beta,Jones,b@example.com,Peoria,61602,IL,,w\n");
  ImportOptions options;
  // "zip=ZIP" names the column Zip in lower case, so columns are matched regardless of case.
  // "Notes=", with nothing after the "=", drops a column.
  options.maps = {"Firm=Company", "Surname=LastName", "Town=City", "zip=ZIP", "Region=State", "Notes="};
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "list", dir.File("in.csv"), options, out, err), 0) << err.str();
  const std::string said = out.str();
  // Email and Web feed no field, and the map drops Notes, so all three are reported together in
  // one message.
  EXPECT_NE(said.find(": 3 columns not imported: \"Email\", \"Notes\", \"Web\"\n"), std::string::npos) << said;
  // Any "Email" after the first would mean the list was repeated for the second data row.
  EXPECT_EQ(said.find("Email", said.find("Email") + 1), std::string::npos) << "listed once\n" << said;
  const auto rows = ExportedRows("list");
  // The three rows are the header, Acme and Beta; only Acme's row is checked. Smith lands in field
  // 4, Acme in field 6, the joined city, state and ZIP in field 8, and IL in field 9.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"0", "", "", "", "Smith", "", "Acme", "", "Springfield, IL 62701",
                                                      "IL", "", "", "", "", "", ""}));

  struct Bad {
    std::string map;
    const char* said;
  };
  // A field name Import does not know and a map with no "=" both get "say Column=Field". A column
  // the header lacks gets a message naming that column instead.
  const Bad bad[] = {{"Firm=Colour", "--map \"Firm=Colour\": say Column=Field"},
                     {"Nowhere=Company", "--map \"Nowhere=Company\": the header row has no column \"Nowhere\""},
                     {"Firm", "--map \"Firm\": say Column=Field"}};
  // Only maps is replaced for each case; options keeps its other settings from above.
  for (const Bad& b : bad) {
    options.maps = {b.map};
    std::ostringstream o, e;
    EXPECT_EQ(Import(dos, "other", dir.File("in.csv"), options, o, e), 1) << b.map;
    EXPECT_NE(e.str().find(b.said), std::string::npos) << e.str();
    // A refused map must leave no list behind, and the test checks this by the absence of
    // other.DAT.
    EXPECT_FALSE(dir.Exists("other.DAT"));
  }
}

// LinkedIn's file opens with a few lines of notes above its header row: they are passed over.
// A file whose first rows name no known column still takes its first row as the header.
TEST_F(ContactColumns, NotesAboveTheHeaderRowArePassedOver) {
  dir.Write("Connections.csv", std::string("Notes:\r\n\"When exporting your connection data, some email addresses, "
                                           "as the settings say, may be missing.\"\r\n\r\n") +
                                   kLinkedIn + "\r\nBo,Roe,https://example.com/in/bo,,Baker,Lead,02 Nov 2026\r\n");
  ImportOptions options;
  // The map sends Connected On into Notes1, which is field 13 of the export, where "02 Nov 2026"
  // is expected below.
  options.maps = {"Connected On=Notes1"};
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "list", dir.File("Connections.csv"), options, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("the header row is line 4; the lines above it are left out"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("imported 1 employers"), std::string::npos);
  const auto rows = ExportedRows("list");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"0", "", "Bo", "", "Roe", "Lead", "Baker", "", "", "", "", "", "",
                                                      "02 Nov 2026", "", ""}));

  // Neither Colour nor Size is a known column, so the first row is taken as the header. The map
  // then makes Size the Company, and the two data rows become two employers.
  dir.Write("plain.csv", "Colour,Size\nred,Acme\nblue,Beta\n");
  options.maps = {"Size=Company"};
  std::ostringstream o, e;
  ASSERT_EQ(Import(dos, "plain", dir.File("plain.csv"), options, o, e), 0) << e.str();
  EXPECT_NE(o.str().find("imported 2 employers"), std::string::npos) << o.str();
  dir.Write("unknown.csv", "Colour\nred\nblue\ngreen\nwhite\nblack\n");
  EXPECT_EQ(Import(dos, "unknown", dir.File("unknown.csv"), {}, o, e), 1);
  // The first refused row is named by its line, and the count at the end covers all five.
  EXPECT_NE(e.str().find("line 2: the row has no Company, FirstName or LastName"), std::string::npos) << e.str();
  EXPECT_NE(e.str().find("5 rows are bad"), std::string::npos) << e.str();
}

}  // namespace
}  // namespace vx::list_tool
