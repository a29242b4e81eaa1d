// An employer already in the list, or met earlier in the file, by company, last and first name
// (case and blanks aside): reported, and left out when asked.
#include "list_tool/import/duplicates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <string>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"

namespace vx::list_tool {
namespace {

struct Duplicates : ListToolTest {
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
    const auto rows = ExportedRows("jobfile2");
    return rows.empty() ? 0 : rows.size() - 1;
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
  const std::string list = ExportedText("jobfile2");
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
  EmployerRecord listed = employer(0);
  listed.Company = "Company Listed";
  finder.AddListed(listed);
  for (int n = 0; n < 5000; ++n) ASSERT_EQ(finder.Seen(employer(n), n + 2), std::nullopt) << n;
  for (int n : {0, 511, 512, 1023, 4999}) EXPECT_EQ(finder.Seen(employer(n), 9000), "line " + std::to_string(n + 2));
  listed.Company = "COMPANY  listed";
  EXPECT_EQ(finder.Seen(listed, 9001), "the list");
  EXPECT_EQ(finder.Seen(employer(5000), 9002), std::nullopt);
}

// Company names are one without their punctuation and legal endings; the names of the person
// stay as they were compared (case and blanks aside).
TEST(DuplicateFinder, CompanyNamesCompareWithoutLegalEndingsAndPunctuation) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
  const Case cases[] = {
      {"Novo Nordisk", "Novo Nordisk Inc.", true},
      {"Novo Nordisk", "NOVO NORDISK, INC", true},
      {"Novo Nordisk A/S", "novo nordisk", true},
      {"Acme Co., Ltd.", "ACME", true},
      {"M\x81ller GmbH & Co. KG", "M\x81LLER", true},
      {"McDonald's Corp", "McDonalds Corporation", true},
      {"Smith-Jones LLC", "Smith Jones", true},
      {"Philips N.V.", "Philips NV", true},
      {"Novo", "Novo Nordisk", false},
      {"Nordisk Bank", "Nordisk", false},
      {"Acme Tools", "Acme Tool", false},
      {"Inc.", "Inco", false},  // an ending alone is the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    DuplicateFinder finder;
    EmployerRecord a;
    a.Company = c.first;
    a.LastName = "Lee";
    a.FirstName = "Ann";
    finder.AddListed(a);
    EmployerRecord b = a;
    b.Company = c.second;
    EXPECT_EQ(finder.Seen(b, 7).has_value(), c.same);
    b.FirstName = "Bo";
    EXPECT_EQ(finder.Seen(b, 8), std::nullopt) << "another person at the same company";
  }
}

// Two imports of the same rows, the second reading its file while the first one runs: the
// second looks for duplicates in the list as it finds it under its lock, which holds the
// first one's rows, and skips every one.
TEST_F(Duplicates, AreLookedForInTheListAsItIsUnderTheLock) {
  dir.Write("rows.csv", SampleCsv(300, 9));
  const std::string fifo = dir.File("rows.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, dir.File("second.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string tool = VOCATIX_LISTS_BINARY, list = dir.File("jobfile2");
  const char* argv[] = {tool.c_str(), "import", list.c_str(), fifo.c_str(), "--skip-duplicates", nullptr};
  pid_t second = 0;
  ASSERT_EQ(::posix_spawn(&second, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the second import opens its file, it has done all it does before reading it.
  int fd = -1;
  int status = 0;
  while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
    ASSERT_EQ(errno, ENXIO);
    ASSERT_EQ(::waitpid(second, &status, WNOHANG), 0) << "the second import ended unread: " << dir.Read("second.txt");
    ::usleep(1000);
  }
  std::ostringstream out, err;
  EXPECT_EQ(Import(dos, "jobfile2", dir.File("rows.csv"), {}, out, err), 0) << err.str();
  ASSERT_EQ(::fcntl(fd, F_SETFL, 0), 0);
  const std::string rows = dir.Read("rows.csv");
  EXPECT_EQ(::write(fd, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  ::close(fd);
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  const std::string said = dir.Read("second.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_NE(said.find("imported 0 employers"), std::string::npos) << said;
  EXPECT_NE(said.find("300 duplicates (company, last and first name met before) skipped"), std::string::npos) << said;
  EXPECT_EQ(Employers(), 301u);
}

}  // namespace
}  // namespace vx::list_tool
