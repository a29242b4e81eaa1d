// An import checks the whole file before it writes anything and lists every bad row at once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "support/temp_dir.h"

namespace vx::lists {
namespace {

struct ImportErrors : ::testing::Test {
  test::TempDir dir;
  PosixDos dos{dir.path()};
  std::ostringstream out, err;

  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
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
  EXPECT_EQ(Import(dos, "list", dir.File("rows.csv"), {}, out, err), 1);
  const std::string said = err.str();
  for (const char* bad :
       {"line 3: Company is longer than 31 characters", "line 4: State \"ZZ\" is not a state code",
        "line 5: JobFunctions may hold only the letters ACEFGHILMO, not \"X\"",
        "line 6: Locked must be 0 or 1, not \"2\"", "line 7: Salutation must be Mr, Ms, Dr, Sr or empty, not \"Mx\""})
    EXPECT_NE(said.find(bad), std::string::npos) << bad << " in\n" << said;
  EXPECT_NE(said.find("5 rows are bad; nothing was imported"), std::string::npos) << said;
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

}  // namespace
}  // namespace vx::lists
