// What contact files hold that the list's fields cannot take as written: states by name,
// addresses abroad, phones outside North America, second street lines. Each goes where the
// list can keep it, and the import says where.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

using Fields = std::map<std::string, std::string>;  // the export's columns that are not empty

// out and err hold the last import's messages for the tests to search. lists numbers the blocks so
// that every call imports into a new list.
struct WhatImportsTake : ListToolTest {
  std::ostringstream out, err;
  int lists = 0;

  // The file imported into a new list; its one employer as the export has it.
  Fields Imported(const std::string& file, const std::string& bytes, const ImportOptions& options = {}) {
    const std::string block = "list" + std::to_string(++lists);
    dir.Write(file, bytes);
    // Emptied so that out.str() holds only this import's messages.
    out.str("");
    err.str("");
    // A refusal comes back as the single entry refused, holding err's text, so a test compares one
    // map whether the import took the file or not.
    if (Import(dos, block, dir.File(file), options, out, err) != 0) return {{"refused", err.str()}};
    const auto rows = ExportedRows(block);
    EXPECT_EQ(rows.size(), 2u);
    Fields fields;
    for (size_t i = 0; rows.size() == 2 && i < rows[0].fields.size(); ++i)
      if (!rows[1].fields[i].empty() && rows[0].fields[i] != "Locked") fields[rows[0].fields[i]] = rows[1].fields[i];
    return fields;
  }
};

const char* const kOutlook =
    "Company,Business Street,Business Street 2,Business City,Business State,Business Postal Code,"
    "Business Country/Region,Business Phone,Notes\n";

TEST_F(WhatImportsTake, StatesByNameAndAddressesAbroad) {
  struct Case {
    const char* what;
    std::string file, bytes;
    Fields exported;
  };
  // A state's name, in any case, becomes its two-letter code. A US city line joins the city, a
  // comma, the code and the ZIP: Austin, texas and 78701 give Austin, TX 78701. An address abroad
  // has no comma before its postal code, ends with a comma and the country in capitals, and puts
  // OT in State. Canada is known from the country or from a province's name alone. A city line the
  // file already gives keeps its comma.
  const Case cases[] = {
      {"a state's name", "a.csv", "Company,State\nAcme,Massachusetts\n", {{"Company", "Acme"}, {"State", "MA"}}},
      {"a state's name in lower case, beside a city line",
       "b.csv",
       "Company,Address2,State\nAcme,\"Albany, NY 12207\",new york\n",
       {{"Company", "Acme"}, {"Address2", "Albany, NY 12207"}, {"State", "NY"}}},
      {"the district", "c.csv", "Company,State\nAcme,District of Columbia\n", {{"Company", "Acme"}, {"State", "DC"}}},
      {"a state's name joined into the city line",
       "d.csv",
       std::string(kOutlook) + "Acme,1 Congress Ave,,Austin,texas,78701,United States,,\n",
       {{"Company", "Acme"}, {"Address1", "1 Congress Ave"}, {"Address2", "Austin, TX 78701"}, {"State", "TX"}}},
      {"Canada",
       "e.csv",
       std::string(kOutlook) + "Maple Ltd,100 King St W,,Toronto,ON,M5V 2T6,Canada,,\n",
       {{"Company", "Maple Ltd"},
        {"Address1", "100 King St W"},
        {"Address2", "Toronto ON M5V 2T6, CANADA"},
        {"State", "OT"}}},
      {"a province by name, no country",
       "f.csv",
       std::string(kOutlook) + "Maple Ltd,100 King St W,,Toronto,Ontario,M5V 2T6,,,\n",
       {{"Company", "Maple Ltd"},
        {"Address1", "100 King St W"},
        {"Address2", "Toronto ON M5V 2T6, CANADA"},
        {"State", "OT"}}},
      {"another country (Google)",
       "g.csv",
       "Organization Name,Address 1 - Label,Address 1 - Street,Address 1 - City,Address 1 - Region,"
       "Address 1 - Postal Code,Address 1 - Country\nNordic AS,Work,Karl Johans gate 1,Oslo,,0154,Norway\n",
       {{"Company", "Nordic AS"},
        {"Address1", "Karl Johans gate 1"},
        {"Address2", "Oslo 0154, NORWAY"},
        {"State", "OT"}}},
      {"the list's own columns, a province",
       "h.csv",
       "Company,Address2,State\nMaple Ltd,\"Toronto, ON M5V 2T6\",Ontario\n",
       {{"Company", "Maple Ltd"}, {"Address2", "Toronto, ON M5V 2T6, CANADA"}, {"State", "OT"}}},
      {"a vCard abroad",
       "i.vcf",
       "BEGIN:VCARD\nVERSION:3.0\nN:Roux;Ana\nORG:Rivoli SA\nADR;TYPE=WORK:;;Rue de Rivoli 1;Paris;;75001;France\n"
       "END:VCARD\n",
       {{"FirstName", "Ana"},
        {"LastName", "Roux"},
        {"Company", "Rivoli SA"},
        {"Address1", "Rue de Rivoli 1"},
        {"Address2", "Paris 75001, FRANCE"},
        {"State", "OT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Imported(c.file, c.bytes), c.exported);
  }
  ImportOptions mapped;
  // Each map names a file column and the field it fills. Floor, as Street2, joins Road on Address1
  // after a comma. Town and Land, with no region or postal code, give Auckland, NEW ZEALAND.
  mapped.maps = {"Firm=Company", "Town=City", "Land=Country", "Floor=Street2", "Road=Address1"};
  EXPECT_EQ(Imported("j.csv", "Firm,Road,Floor,Town,Land\nKiwi Ltd,1 Queen St,Level 2,Auckland,New Zealand\n", mapped),
            (Fields{{"Company", "Kiwi Ltd"},
                    {"Address1", "1 Queen St, Level 2"},
                    {"Address2", "Auckland, NEW ZEALAND"},
                    {"State", "OT"}}));

  // A city line too long for its field: --cut leaves the country whole.
  const std::string longCity = std::string(kOutlook) + "Maple Ltd,,,Saint-Jean-sur-Richelieu,QC,J3B 1A1,Canada,,\n";
  // Saint-Jean-sur-Richelieu QC J3B 1A1, CANADA is 43 characters against Address2's 31. The import
  // is refused, and the message names the four columns joined into the field.
  const Fields refused = Imported("long.csv", longCity);
  ASSERT_EQ(refused.count("refused"), 1u);
  EXPECT_NE(refused.at("refused").find("Address2 is longer than 31 characters (column \"Business City + Business State "
                                       "+ Business Postal Code + Business Country/Region\": \"Saint-Jean-sur-Richelieu "
                                       "QC J3B 1A1, CANADA\"); --cut cuts it to 31"),
            std::string::npos)
      << refused.at("refused");
  ImportOptions cut;
  cut.cut = true;
  // With cut the country part, the 8 characters of ", CANADA", stays whole. The province and
  // postal code are dropped and the city is cut to its first 23 characters: 23 + 8 = 31.
  EXPECT_EQ(Imported("long.csv", longCity, cut),
            (Fields{{"Company", "Maple Ltd"}, {"Address2", "Saint-Jean-sur-Richelie, CANADA"}, {"State", "OT"}}));
}

TEST_F(WhatImportsTake, PhonesOutsideNorthAmericaGoOnTheFirstEmptyNotesLine) {
  // Notes1 is taken, so the Phone goes on Notes2 and the Fax on Notes3, each behind its field's
  // name. The messages go to out, since the import still succeeds.
  EXPECT_EQ(Imported("a.csv", "Company,Phone,Fax,Notes1\nNordic AS,+47 912 34 567,+47 22 00 00 00,Met in Oslo\n"),
            (Fields{{"Company", "Nordic AS"},
                    {"Notes1", "Met in Oslo"},
                    {"Notes2", "Phone +47 912 34 567"},
                    {"Notes3", "Fax +47 22 00 00 00"}}));
  const std::string said = out.str();
  EXPECT_NE(said.find("a.csv, line 2: Phone is outside North America: on Notes2 (column \"Phone\": \"+47 912 34 "
                      "567\")\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("a.csv, line 2: Fax is outside North America: on Notes3"), std::string::npos) << said;
  // Besides one line per number, one summary line counts them.
  EXPECT_NE(said.find("2 phone numbers outside North America, which the phone fields cannot hold, went on notes "
                      "lines\n"),
            std::string::npos)
      << said;

  // A Google file's work phone, with every notes column empty, takes Notes1.
  EXPECT_EQ(Imported("b.csv", "Phone 1 - Label,Phone 1 - Value,Organization Name\nWork,+44 20 7946 0958,Thames plc\n"),
            (Fields{{"Company", "Thames plc"}, {"Notes1", "Phone +44 20 7946 0958"}}));
  // FN alone gives the first and last names, and the dashes of the tel: value are kept in the
  // note.
  EXPECT_EQ(
      Imported("c.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:Ana Roux\nTEL;TYPE=work:tel:+33-1-42-60-00-00\nEND:VCARD\n"),
      (Fields{{"FirstName", "Ana"}, {"LastName", "Roux"}, {"Notes1", "Phone +33-1-42-60-00-00"}}));

  struct Refused {
    const char* row;
    const char* said;
  };
  // With Notes1 to Notes3 all filled, the foreign phone has nowhere to go. A +1 number, North
  // American but short of ten digits, is refused. So is a foreign number this short, as not ten
  // digits, rather than being moved to notes.
  const Refused refused[] = {
      {"Nordic AS,+47 912 34 567,a,b,c",
       "line 2: Phone is outside North America and no notes line is free for it (column \"Phone\": \"+47 912 34 "
       "567\")"},
      {"Acme,+1 617 555,,,", "line 2: Phone \"+1 617 555\" is not a telephone number of ten digits"},
      {"Acme,+47 12,,,", "line 2: Phone \"+47 12\" is not a telephone number of ten digits"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.row);
    // Every row has the same header: Company, Phone, then the three notes columns.
    const Fields fields = Imported("d.csv", std::string("Company,Phone,Notes1,Notes2,Notes3\n") + r.row + "\n");
    ASSERT_EQ(fields.count("refused"), 1u);
    EXPECT_NE(fields.at("refused").find(r.said), std::string::npos) << fields.at("refused");
  }
}

TEST_F(WhatImportsTake, ASecondStreetLineJoinsTheFirstWhenItFits) {
  // 400 Pier Rd, Suite 210, 22 characters, fits on Address1 after a comma.
  EXPECT_EQ(Imported("google.csv",
                     "Organization Name,Address 1 - Street,Address 1 - Extended Address,Address 1 - City,"
                     "Address 1 - Region,Address 1 - Postal Code\nPier Labs,400 Pier Rd,Suite 210,Boston,MA,02210\n"),
            (Fields{{"Company", "Pier Labs"},
                    {"Address1", "400 Pier Rd, Suite 210"},
                    {"Address2", "Boston, MA 02210"},
                    {"State", "MA"}}));
  // Joined, the two Outlook street lines would make 50 characters, which is too long. The second
  // goes on the first free notes line, Notes2, past Notes1's Call. With no city, state or postal
  // code, Address2 and State stay empty.
  EXPECT_EQ(Imported("outlook.csv",
                     std::string(kOutlook) + "Acme,1200 Commonwealth Avenue East,\"Building 7, Floor 3\",,,,,,Call\n"),
            (Fields{{"Company", "Acme"},
                    {"Address1", "1200 Commonwealth Avenue East"},
                    {"Notes1", "Call"},
                    {"Notes2", "Building 7, Floor 3"}}));
  EXPECT_NE(out.str().find("outlook.csv, line 2: the second street line does not fit on Address1: on Notes2 (column "
                           "\"Business Street 2\": \"Building 7, Floor 3\")\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("1 second street line too long to join Address1 went on notes lines\n"), std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace vx::list_tool
