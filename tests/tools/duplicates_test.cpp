// An employer already in the list, or met earlier in the file, by company, last and first name
// (case and blanks aside): reported, and left out when asked.
#include "list_tool/duplicates.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool/csv.h"
#include "support/temp_dir.h"

namespace vx::lists {
namespace {

struct Duplicates : ::testing::Test {
  test::TempDir dir;
  PosixDos dos{dir.path()};

  void SetUp() override {
    dir.Write("first.csv", "Company,LastName,FirstName\nAcme Tools,Smith,John\n");
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "jobfile2", dir.File("first.csv"), {}, out, err), 0) << err.str();
    dir.Write("more.csv",
              "Company,LastName,FirstName,Notes1\n"
              "ACME  TOOLS,smith,John,the list's\n"  // 2: as the list's, case and blanks aside
              "Beta,Lee,Ann,first\n"                 // 3
              "Beta,Lee,Anna,other name\n"           // 4
              "beta, Lee ,ANN,as line 3\n"           // 5
              "Acme Tools,Smith,Jon,other name\n"    // 6
              "AcmeTools,Smith,John,the list's\n");  // 7
  }
  size_t Employers() {
    std::ostringstream out, err;
    EXPECT_EQ(Export(dos, "jobfile2", dir.File("out.csv"), out, err), 0) << err.str();
    std::string error;
    const auto rows = ParseCsv(dir.Read("out.csv"), error);
    return rows ? rows->size() - 1 : 0;
  }
};

TEST_F(Duplicates, AreReportedAndImported) {
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "jobfile2", dir.File("more.csv"), {}, out, err), 0) << err.str();
  const std::string said = out.str();
  for (const char* line : {"line 2: ACME  TOOLS, smith, John is a duplicate of the list\n",
                           "line 5: beta,  Lee , ANN is a duplicate of line 3\n",
                           "line 7: AcmeTools, Smith, John is a duplicate of the list\n",
                           "3 duplicates (company, last and first name met before) imported"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
  for (const char* line : {", line 3:", ", line 4:", ", line 6:"})
    EXPECT_EQ(said.find(line), std::string::npos) << said;
  EXPECT_EQ(Employers(), 7u);
}

TEST_F(Duplicates, AreLeftOutWithSkipDuplicates) {
  ImportOptions options;
  options.skipDuplicates = true;
  std::ostringstream out, err;
  ASSERT_EQ(Import(dos, "jobfile2", dir.File("more.csv"), options, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("line 5: beta,  Lee , ANN is already in line 3; skipped"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("imported 3 employers"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("3 duplicates (company, last and first name met before) skipped"), std::string::npos);
  EXPECT_EQ(Employers(), 4u);
  const std::string list = dir.Read("out.csv");
  EXPECT_EQ(list.find("as line 3"), std::string::npos);
  EXPECT_EQ(list.find("the list's"), std::string::npos);
  EXPECT_NE(list.find("other name"), std::string::npos);
}

// Thousands of employers: the finder's table grows many times over, and still knows each one
// it has met, by the line it was first met on, and no other.
TEST(DuplicateFinder, KnowsEveryEmployerMetThroughItsGrowth) {
  DuplicateFinder finder;
  const auto employer = [](int n) {
    EmployerRecord e;
    e.Company = "Company " + std::to_string(n);
    e.LastName = "Lee";
    e.FirstName = "Ann";
    return e;
  };
  EmployerRecord listed = employer(-1);
  finder.AddListed(listed);
  for (int n = 0; n < 5000; ++n) ASSERT_EQ(finder.Seen(employer(n), n + 2), std::nullopt) << n;
  for (int n : {0, 511, 512, 1023, 4999}) EXPECT_EQ(finder.Seen(employer(n), 9000), "line " + std::to_string(n + 2));
  listed.Company = "COMPANY  -1";
  EXPECT_EQ(finder.Seen(listed, 9001), "the list");
  EXPECT_EQ(finder.Seen(employer(5000), 9002), std::nullopt);
}

}  // namespace
}  // namespace vx::lists
