// vCard files in and out: versions 3.0 and 4.0 (and 2.1's habits), folded lines, the work
// address and phones preferred, quoted-printable and UTF-8 text; an export read back whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

// Home address and phone first, the work ones after; TITLE, ORG and NOTE folded (NOTE inside a
// UTF-8 character), the three notes as NOTE's lines.
const char* const kVersion3 =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Delacroix;Dana;Quinn;Dr.;\r\n"
    "FN:Dana Delacroix\r\n"
    "ORG:Amber Prairie\r\n"
    "  Labs;Research\r\n"
    "TITLE:Hiring\r\n"
    "  Manager\\, East\r\n"
    "ADR;TYPE=HOME:;;12 Elm St;Springfield;IL;62701;USA\r\n"
    "ADR;TYPE=WORK,POSTAL:;;9132 Mill Street;Fairmont;AR;07320;USA\r\n"
    "TEL;TYPE=HOME,VOICE:312-555-0100\r\n"
    "TEL;TYPE=WORK,VOICE:(617) 555-0122\r\n"
    "TEL;TYPE=HOME,FAX:312-555-0101\r\n"
    "TEL;TYPE=WORK,FAX:617.555.0199\r\n"
    "EMAIL;TYPE=INTERNET:dana@example.com\r\n"
    "NOTE:Met at the Caf\xC3\r\n"
    " \xA9 on the pier in May; asked about the research lab\\nFollow up in June with\r\n"
    "  the letter\\nShe prefers mornings\r\n"
    "END:VCARD\r\n";

// Line ends are LF alone. The last name starts with a two-byte UTF-8 letter that the export gives
// as a plain L. The work phone, a tel: URI under a quoted TYPE list, takes the phone field, and
// the cell phone appears nowhere in the export. The X-VOCATIX line fills a column with ACE.
const char* const kVersion4 =
    "BEGIN:VCARD\n"
    "VERSION:4.0\n"
    "N:\xC5\x81uk;Ann;;;\n"
    "ORG:Baker & Sons\n"
    "ADR;TYPE=home:;;7 Side Lane;Quincy;MA;02169;\n"
    "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+1-617-555-0140\n"
    "TEL;VALUE=uri;TYPE=cell:tel:+1-617-555-0141\n"
    "X-VOCATIX-JOB-FUNCTIONS:ACE\n"
    "END:VCARD\n";

// 2.1's bare types and a quoted-printable value with a soft break.
const char* const kVersion21 =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N:Roe;Bo\r\n"
    "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Z=C3=A9ro Freig=\r\n"
    "ht\r\n"
    "TEL;WORK;FAX:3125550142\r\n"
    "TEL;CELL:312-555-0143\r\n"
    "END:VCARD\r\n";

// 4.0 asks only for FN: without N, it names the person.
const char* const kNameless = "BEGIN:VCARD\nVERSION:4.0\nFN:Cy  Park\nORG:Corvanta Freight\nEND:VCARD\n";

struct Vcards : ListToolTest {
  void Import(const std::string& block, const std::string& file, const ImportOptions& options = {}) {
    std::ostringstream out, err;
    // A nonzero result fails the test and prints what the tool wrote to err.
    ASSERT_EQ(list_tool::Import(dos, block, dir.File(file), options, out, err), 0) << err.str();
  }
};

TEST_F(Vcards, CardsOfEachVersionGoInFieldByField) {
  struct Case {
    const char* version;
    const char* text;
    // The second exported row, column by column in the header row's order.
    std::vector<std::string> exported;
  };
  // In the 3.0 card the work address and phones win over the home ones listed before them. Quinn
  // shrinks to the initial Q, Dr. loses its dot and the escaped comma in TITLE is unescaped. A
  // folded line joins with only its first leading space dropped, so TITLE's two spaces leave one,
  // even where the fold splits the two bytes of é. The NOTE's \n escapes spread it over three
  // notes columns.
  const Case cases[] = {
      {"3.0",
       kVersion3,
       {"0", "Dr", "Dana", "Q", "Delacroix", "Hiring Manager, East", "Amber Prairie Labs", "9132 Mill Street",
        "Fairmont, AR 07320", "AR", "", "617-555-0122", "617-555-0199",
        "Met at the Caf\xC3\xA9 on the pier in May; asked abou",  // cut to 46
        "Follow up in June with the letter", "She prefers mornings"}},
      {"4.0",
       kVersion4,
       {"0", "", "Ann", "", "Luk", "", "Baker & Sons", "7 Side Lane", "Quincy, MA 02169", "MA", "ACE", "617-555-0140",
        "", "", "", ""}},
      {"2.1",
       kVersion21,
       {"0", "", "Bo", "", "Roe", "", "Z\xC3\xA9ro Freight", "", "", "", "", "312-555-0143", "312-555-0142", "", "",
        ""}},
      {"4.0 without N",
       kNameless,
       {"0", "", "Cy", "", "Park", "", "Corvanta Freight", "", "", "", "", "", "", "", "", ""}},
  };
  // cut is set for every case, so the long first NOTE line is shortened rather than stopping the
  // 3.0 card. In the 2.1 card the quoted-printable soft break joins Freig and ht, =C3=A9 becomes
  // é, and the bare WORK;FAX and CELL fill the fax and phone fields. The last card's FN, split on
  // its double space, gives the first and last names.
  ImportOptions cut;
  cut.cut = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // &c - cases is the case's index, so the lists are v0 to v3, one per card.
    const std::string block = "v" + std::to_string(&c - cases);
    dir.Write(block + ".vcf", c.text);
    Import(block, block + ".vcf", cut);
    const auto rows = ExportedRows(block);
    // The header row and the one card's row.
    ASSERT_EQ(rows.size(), 2u);
    // On a mismatch the message names the column from the header row.
    for (size_t i = 0; i < rows[0].fields.size(); ++i) EXPECT_EQ(rows[1].fields[i], c.exported[i]) << rows[0].fields[i];
  }
}

// Exported as vCard 4.0 and read back, every field is what it was; the lines stay within 75
// octets, folded where they would not.
TEST_F(Vcards, AnExportReadsBackWhole) {
  // The 3.0 card's CRLF lines and the 4.0 card's LF lines are read from one file.
  dir.Write("in.vcf", std::string(kVersion3) + kVersion4);
  ImportOptions cut;
  cut.cut = true;
  Import("first", "in.vcf", cut);
  // Imported into the same list, the CSV adds a third row whose company holds both a semicolon and
  // a comma, which the vCard text must carry so that it reads back whole.
  dir.Write("locked.csv", "Locked,Company,Address1,Address2,State\n1,\"Semi; Colon, Inc\",1 Way,Floor 2,OH\n");
  Import("first", "locked.csv");
  std::ostringstream out, err;
  ASSERT_EQ(Export(dos, "first", dir.File("out.vcf"), FileFormat::ByName, out, err), 0) << err.str();
  const std::string text = dir.Read("out.vcf");
  EXPECT_EQ(text.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u) << text;
  bool folded = false;
  // Every line, the last too, must end in CRLF. A line that opens with a space continues the one
  // before it.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 75u) << text.substr(at, end - at);
    folded = folded || text[at] == ' ';
    at = end + 2;
  }
  EXPECT_TRUE(folded) << text;
  EXPECT_NE(text.find("ADR;TYPE=work:;;9132 Mill Street;Fairmont;AR;07320;"), std::string::npos) << text;

  // The file has no extension, so the format is named here.
  ImportOptions vcard;
  vcard.format = FileFormat::Vcard;
  dir.Write("again", text);
  Import("second", "again", vcard);
  const auto first = ExportedRows("first"), second = ExportedRows("second");
  // The header, the two cards and the CSV's row.
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), first.size());
  for (size_t r = 1; r < first.size(); ++r)
    for (size_t i = 0; i < first[0].fields.size(); ++i)
      EXPECT_EQ(second[r].fields[i], first[r].fields[i]) << "row " << r << ", " << first[0].fields[i];
}

TEST_F(Vcards, CardsThatCannotBeReadAreListedAndNothingIsImported) {
  // The first card's phone has seven digits and the second card never ends; the error checks below
  // find both in the one run.
  dir.Write("bad.vcf",
            "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann\nTEL;TYPE=WORK:555-0100\nEND:VCARD\n"
            "BEGIN:VCARD\nVERSION:3.0\nORG:Open\n");
  std::ostringstream out, err;
  EXPECT_EQ(list_tool::Import(dos, "list", dir.File("bad.vcf"), {}, out, err), 1);
  EXPECT_NE(err.str().find("line 1: Phone \"555-0100\" is not a telephone number of ten digits, such as 617-555-0122 "
                           "(column \"TEL\": \"555-0100\")"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("line 6: a card with no END:VCARD"), std::string::npos) << err.str();
  EXPECT_FALSE(dir.Exists("list.DAT"));
}

}  // namespace
}  // namespace vx::list_tool
