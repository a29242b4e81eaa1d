// The mailing record: lines that read back as written, appended whole or not at all.
#include "employer/mailing_record.h"

#include <gtest/gtest.h>

#include "employer/employer.h"
#include "host/posix_dos.h"
#include "support/fault_dos.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

Mailing Acme(const char* when) {
  EmployerRecord r;
  r.FirstName = "Ren\x82";  // é as a record holds it
  r.MiddleInitial = "Q";
  r.LastName = "Doe";
  r.Company = "Acme, \"Tools\" Inc.     ";
  return MailingOf(r, when, "letter", "CORVANTA", "COVER.LET", "PRINTOUT/0001-letters.pdf");
}

TEST(MailingRecord, ALineReadsBackAsWrittenInUtf8) {
  const Mailing m = Acme("2026-12-14T09:30:05");
  EXPECT_EQ(m.company, "Acme, \"Tools\" Inc.");
  EXPECT_EQ(m.name, "Ren\x82 Q. Doe");
  const std::string line = MailingLine(m);
  EXPECT_EQ(line,
            "2026-12-14T09:30:05,letter,CORVANTA,\"Acme, \"\"Tools\"\" Inc.\",Ren\xC3\xA9 Q. "
            "Doe,COVER.LET,PRINTOUT/0001-letters.pdf");
  const auto back = ParseMailingLine(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(MailingLine(*back), line);
  EXPECT_EQ(back->company, m.company);
  EXPECT_FALSE(ParseMailingLine("When,What,List,Company,Name,Letter,Output")) << "the header";
  EXPECT_FALSE(ParseMailingLine("a,\"b,c")) << "a quote left open";
  EXPECT_FALSE(ParseMailingLine("a,b")) << "too few fields";
  EXPECT_TRUE(ParseMailingLine(MailingLine(Mailing{}))) << "empty fields keep their places";
}

// A company or name that a spreadsheet would take for a formula is written with a leading ',
// and reads back as it was; so does one that begins with ' itself.
TEST(MailingRecord, FormulaCellsAreGuardedAndReadBackAsTheyWere) {
  const char* const companies[] = {"=HYPERLINK(\"http://x.test\",\"Jobs\")",
                                   "=cmd|' /C calc'!A0",
                                   "+1 Staffing",
                                   "-Minus Ltd",
                                   "@SUM(A1)",
                                   "'=already guarded",
                                   "'s-Hertogenbosch Works",
                                   "'",
                                   "Plain, \"Quoted\" Inc."};
  for (const char* company : companies) {
    SCOPED_TRACE(company);
    Mailing m = Acme("2026-12-14T09:30:05");
    m.company = company;
    m.name = company;
    const std::string line = MailingLine(m);
    // The cells as a spreadsheet meets them: after the fourth and fifth commas outside quotes,
    // a quote opening the cell taken off.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted)
        cells.emplace_back();
      else
        cells.back() += c;
    }
    ASSERT_EQ(cells.size(), 7u) << line;
    for (size_t i : {3u, 4u}) {
      const std::string cell = cells[i].starts_with('"') ? cells[i].substr(1) : cells[i];
      ASSERT_FALSE(cell.empty());
      EXPECT_EQ(std::string("=+-@\t\r").find(cell[0]), std::string::npos) << "a formula: " << line;
    }
    const auto back = ParseMailingLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->company, company);
    EXPECT_EQ(back->name, company);
  }
}

TEST(MailingRecord, ABatchThatDoesNotGoOutWholeLeavesTheFileAsItWas) {
  test::TempDir dir;
  PosixDos posix(dir.path());
  FaultDos dos(posix);
  ASSERT_EQ(AppendMailings(dos, {Acme("2026-12-13T10:00:00")}), "");
  ASSERT_EQ(AppendMailings(dos, {Acme("2026-12-13T11:00:00")}), "");
  const std::string before = dir.Read(kMailingsFile);
  EXPECT_EQ(before.rfind("When,What,List,Company,Name,Letter,Output\r\n", 0), 0u) << "one header, first";
  EXPECT_EQ(before.find("When,", 1), std::string::npos);
  dos.FailFrom(DosOp::Write, 1, dos_error::kDiskFull);
  EXPECT_NE(AppendMailings(dos, {Acme("2026-12-14T09:00:00"), Acme("2026-12-14T09:00:01")}), "");
  EXPECT_EQ(dir.Read(kMailingsFile), before) << "the earlier lines whole, nothing of the failed batch";
  std::string why;
  const auto read = ReadMailings(dos, why);
  EXPECT_EQ(why, "");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].when, "2026-12-13T11:00:00");
}

// A record whose last line was left without its end (cut short by hand) keeps that line, and
// the new one starts a line of its own.
TEST(MailingRecord, AnUnendedLastLineStaysALineOfItsOwn) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  dir.Write(kMailingsFile,
            "When,What,List,Company,Name,Letter,Output\r\n2026-12-13T10:00:00,label,CORVANTA,Acme,Doe,,x");
  ASSERT_EQ(AppendMailings(dos, {Acme("2026-12-14T09:00:00")}), "");
  std::string why;
  const auto read = ReadMailings(dos, why);
  ASSERT_EQ(read.size(), 2u) << dir.Read(kMailingsFile);
  EXPECT_EQ(read[0].what, "label");
  EXPECT_EQ(read[1].when, "2026-12-14T09:00:00");
}

// A line ends at CR LF, LF or CR alone (a file saved on an old Mac or by a spreadsheet); the
// file is read in pieces, so lines run across the ends of pieces too.
TEST(MailingRecord, EveryLineEndEndsALine) {
  constexpr size_t kLines = 20000;  // about 2 MB
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    test::TempDir dir;
    PosixDos dos(dir.path());
    std::string file = std::string("When,What,List,Company,Name,Letter,Output") + end;
    for (size_t i = 0; i < kLines; ++i)
      file += "2026-12-14T09:00:00,letter,CORVANTA,Company " + std::to_string(i) + ",Ann Lee,COVER.LET,x" + end;
    dir.Write(kMailingsFile, file);
    size_t read = 0;
    bool inOrder = true;
    const MailingReading reading = ForEachMailing(dos, 0, [&](Mailing& m) {
      inOrder &= m.company == "Company " + std::to_string(read) && m.output == "x";
      ++read;
    });
    EXPECT_EQ(reading.why, "");
    EXPECT_EQ(read, kLines);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(reading.passedOver, 0u);
    EXPECT_EQ(reading.end, static_cast<int64_t>(file.size()));
  }
}

// What is not a mailing is passed over and counted, so that a reader can say so; blank lines
// and the header are no such lines. A line without end is a line of its own.
TEST(MailingRecord, LinesThatAreNotMailingsAreCounted) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  const std::string good = "2026-12-14T09:00:00,letter,CORVANTA,Acme,Ann Lee,COVER.LET,x";
  dir.Write(kMailingsFile, "\xEF\xBB\xBFWhen,What,List,Company,Name,Letter,Output\r\n" + good +
                               "\r\n\r\nnot a mailing\r\n" + "a,\"b,c,d,e,f,g\r\n" + std::string(200000, ',') + "\r\n" +
                               good);
  std::vector<Mailing> read;
  const MailingReading reading = ForEachMailing(dos, 0, [&](Mailing& m) { read.push_back(m); });
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(reading.passedOver, 3u) << "the text, the open quote, the line too long to be one";
}

// A field never breaks its line (the reader ends a line at CR or LF alone): the program's CR
// and LF are glyphs, written as such.
TEST(MailingRecord, ALineBreakInAFieldStaysInItsLine) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  Mailing m = Acme("2026-12-14T09:00:00");
  m.company = "Acme\r\nTools";
  m.output = "out\rput";
  EXPECT_EQ(MailingLine(m).find_first_of("\r\n"), std::string::npos);
  ASSERT_EQ(AppendMailings(dos, {m, Acme("2026-12-14T09:00:01")}), "");
  std::string why;
  const auto read = ReadMailings(dos, why);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].when, "2026-12-14T09:00:00");
  EXPECT_EQ(read[1].when, "2026-12-14T09:00:01");
}

}  // namespace
}  // namespace vx
