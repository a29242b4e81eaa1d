// An import checks the whole file before it writes anything and lists every bad row at once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

// Each test gets its own out and err; only err's messages are examined, while out is passed along
// so the import has somewhere to report.
struct ImportErrors : ListToolTest {
  std::ostringstream out, err;
};

TEST_F(ImportErrors, EveryBadRowIsListedInOneRunAndNothingIsWritten) {
  dir.Write("rows.csv",
            "Company,LastName,State,JobFunctions,Locked,Salutation\n"
            "Acme,Smith,OH,A,0,Mr\n" +
                std::string(32, 'C') +
                ",Jones,OH,A,0,\n"
                "Beta,Brown,ZZ,A,0,\n"
                "Gamma,Green,OH,X,0,\n"
                "Delta,Black,OH,A,2,\n"
                "Echo,White,OH,A,0,Mx\n"
                "Foxtrot,Gray,OH,A,0,Ms\n");
  // Exit code 1 is a refused import; the list's files are never created.
  EXPECT_EQ(Import(dos, "list", dir.File("rows.csv"), {}, out, err), 1);
  const std::string said = err.str();
  for (const char* bad :
       {"line 3: Company is longer than 31 characters", "line 4: State \"ZZ\" is not a state code",
        "line 5: JobFunctions may hold only the letters ACEFGHILMO, not \"X\"",
        "line 6: Locked must be 0 or 1, not \"2\"", "line 7: Salutation must be Mr, Ms, Dr, Sr or empty, not \"Mx\""})
    EXPECT_NE(said.find(bad), std::string::npos) << bad << " in\n" << said;
  EXPECT_NE(said.find("5 rows are bad; nothing was imported"), std::string::npos) << said;
  // Only the bad rows produce a ", line " message, so exactly five means the two good rows were
  // passed over silently.
  EXPECT_EQ(Count(said, ", line "), 5u) << "the good rows are not listed\n" << said;
  EXPECT_FALSE(dir.Exists("list.DAT")) << "nothing written";
}

TEST_F(ImportErrors, AHundredBadRowsAreListedThenOnlyCounted) {
  std::string csv = "Company,State\n";
  for (int i = 0; i < 130; ++i) csv += "Acme " + std::to_string(i) + ",ZZ\n";
  dir.Write("rows.csv", csv);
  EXPECT_EQ(Import(dos, "list", dir.File("rows.csv"), {}, out, err), 1);
  const std::string said = err.str();
  EXPECT_EQ(Count(said, "is not a state code"), 100u) << said;
  EXPECT_NE(said.find("line 101: State"), std::string::npos) << "the first hundred, in file order";
  EXPECT_NE(said.find("and 30 more bad rows"), std::string::npos) << said;
  EXPECT_NE(said.find("130 rows are bad; nothing was imported"), std::string::npos) << said;
  EXPECT_FALSE(dir.Exists("list.DAT"));
}

// One bad row is said as plainly as many; an overlong value's message says what would take
// it; a value with a line break is quoted whole on its message's one line.
TEST_F(ImportErrors, EachMessageSaysAllThereIsToSayOnItsLine) {
  struct Case {
    const char* file;
    std::string bytes;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"one.csv",
       "Company,State\nAcme,OH\nBeta,ZZ\n",
       {"one.csv, line 3: State \"ZZ\" is not a state code (column \"State\": \"ZZ\")\n",
        "vocatix-lists: 1 row is bad; nothing was imported\n"}},
      {"long.csv",
       "Company,Title\n" + std::string(32, 'C') + ",Buyer\n",
       {"long.csv, line 2: Company is longer than 31 characters (column \"Company\": \"" + std::string(32, 'C') +
            "\"); --cut cuts it to 31\n",
        "vocatix-lists: 1 row is bad; nothing was imported\n"}},
      {"break.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nTITLE:Hiring\\nManager\r\nEND:VCARD\r\n",
       {"break.vcf, line 1: Title holds a line break: fields cannot hold line breaks (column \"TITLE\": "
        "\"Hiring\\nManager\")\n",
        "vocatix-lists: 1 card is bad; nothing was imported\n"}},
      {"break.csv",
       "Company,Notes1\r\nAcme,\"first\r\nsecond\"\r\n",
       {"break.csv, line 2: Notes1 holds a line break: fields cannot hold line breaks (column \"Notes1\": "
        "\"first\\r\\nsecond\")\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, c.bytes);
    // Clearing err makes each case look only at its own messages.
    err.str("");
    EXPECT_EQ(Import(dos, "list", dir.File(c.file), {}, out, err), 1);
    const std::string said = err.str();
    for (const std::string& line : c.said) EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
    // Each line's start must carry the program's prefix, so no quoted value's break ever splits a
    // message across lines.
    for (size_t at = 0; at < said.size(); at = said.find('\n', at) + 1)
      EXPECT_EQ(said.compare(at, 15, "vocatix-lists: "), 0) << "a message's line of its own at " << at << ":\n" << said;
    EXPECT_FALSE(dir.Exists("list.DAT"));
  }
}

}  // namespace
}  // namespace vx::list_tool
