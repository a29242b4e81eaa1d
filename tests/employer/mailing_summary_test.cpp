// Each employer's mailings in short: counted, the latest kept, and the file read whole once,
// then only what was appended to it.
#include "employer/mailing_summary.h"

#include <gtest/gtest.h>

#include "employer/employer.h"
#include "host/posix_dos.h"
#include "support/file_reads.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

Mailing To(const char* company, const char* name, const char* when, const char* letter, const char* what = "letter") {
  return Mailing{when, what, "CORVANTA", company, name, letter, "PRINTOUT/0001-letters.prn"};
}

struct Summary : ::testing::Test {
  test::TempDir dir;
  PosixDos posix{dir.path()};
  FileReadCounter dos{posix, kMailingsFile};
  MailingSummary summary;

  // What the summary has of an employer: "3 2026-12-14 COVER.LET", "" for none.
  std::string Of(const char* company, const char* name) {
    const auto found = summary.Find(company, name);
    return found ? std::to_string(found->count) + " " + found->day + " " + found->letter : "";
  }
  // The bytes of the file one Refresh reads.
  uint64_t ReadByRefresh() {
    const uint64_t before = dos.BytesRead();
    summary.Refresh(dos);
    return dos.BytesRead() - before;
  }
};

TEST_F(Summary, CountsEachEmployersMailingsAndKeepsTheLatest) {
  ASSERT_EQ(AppendMailings(dos, {To("Acme", "Ann Lee", "2026-11-02T10:00:00", "FIRST.LET"),
                                 To("Baker", "Bo Roe", "2026-11-03T10:00:00", "", "envelope"),
                                 To("Acme", "Ann Lee", "2026-12-13T10:00:00", "COVER.LET"),
                                 To("Acme", "Other Person", "2026-12-13T11:00:00", "OTHER.LET"),
                                 To("Acme", "Ann Lee", "2026-12-14T08:00:00", "", "label")}),
            "");
  summary.Refresh(dos);
  EXPECT_EQ(Of("Acme", "Ann Lee"), "3 2026-12-14 label");
  EXPECT_EQ(Of("Acme", "Other Person"), "1 2026-12-13 OTHER.LET");
  EXPECT_EQ(Of("Baker", "Bo Roe"), "1 2026-11-03 envelope");
  EXPECT_EQ(Of("Cobalt", "Cy Doe"), "");
}

// A large record is read whole once; an opening with nothing new reads a few bytes to know the
// file again, and one after a job reads what the job appended.
TEST_F(Summary, OnlyWhatWasAppendedIsReadAgain) {
  std::vector<Mailing> many;
  for (int i = 0; i < 30000; ++i)
    many.push_back(To("Company", ("Person " + std::to_string(i)).c_str(), "2026-11-02T10:00:00", "FIRST.LET"));
  ASSERT_EQ(AppendMailings(dos, many), "");
  const uint64_t size = dir.Read(kMailingsFile).size();
  EXPECT_GE(ReadByRefresh(), size);
  EXPECT_LE(ReadByRefresh(), 64u) << "nothing new";
  ASSERT_EQ(AppendMailings(dos, {To("Company", "Person 7", "2026-12-14T08:00:00", "COVER.LET")}), "");
  const uint64_t added = dir.Read(kMailingsFile).size() - size;
  EXPECT_LE(ReadByRefresh(), added + 128);
  EXPECT_EQ(Of("Company", "Person 7"), "2 2026-12-14 COVER.LET");
  EXPECT_EQ(Of("Company", "Person 8"), "1 2026-11-02 FIRST.LET");
}

// A record that is not the one read before (replaced by hand, or shorter) is read again from its
// start: nothing of the old one stays counted.
TEST_F(Summary, AFileReplacedIsReadAgainWhole) {
  ASSERT_EQ(AppendMailings(dos, {To("Acme", "Ann Lee", "2026-11-02T10:00:00", "FIRST.LET"),
                                 To("Acme", "Ann Lee", "2026-11-03T10:00:00", "SECOND.LET")}),
            "");
  summary.Refresh(dos);
  EXPECT_EQ(Of("Acme", "Ann Lee"), "2 2026-11-03 SECOND.LET");
  struct Case {
    const char* what;
    std::string file;
    const char* expected;
  };
  const std::string header = "When,What,List,Company,Name,Letter,Output\r\n";
  const std::string line = "2026-12-01T10:00:00,letter,CORVANTA,Acme,Ann Lee,NEW.LET,x\r\n";
  const Case cases[] = {
      {"shorter", header + line, "1 2026-12-01 NEW.LET"},
      {"longer, other bytes", header + line + line + line + line, "4 2026-12-01 NEW.LET"},
      {"gone", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file.empty())
      std::remove(dir.File(kMailingsFile).c_str());
    else
      dir.Write(kMailingsFile, c.file);
    summary.Refresh(dos);
    EXPECT_EQ(Of("Acme", "Ann Lee"), c.expected);
  }
}

}  // namespace
}  // namespace vx
