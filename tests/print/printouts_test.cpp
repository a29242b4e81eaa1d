// The employer list and the order form, byte for byte. The expected bytes are built here from
// the rules of the printouts, not by the code under test.
#include <gtest/gtest.h>

#include <filesystem>

#include "print/employer_list_printout.h"
#include "print/order_form.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// Every printed line ends in carriage return and line feed, so the expected bytes are built from
// this pair and never from a bare newline.
const std::string kCrLf = "\r\n";
// The start banner is 31 + 18 + 30 = 79 characters before its CR LF.
const std::string kStart = std::string(31, '=') + " LIST BEGINS HERE " + std::string(30, '=') + kCrLf;
// The end banner is 32 + 16 + 31 = 79 characters, and then a form feed with no CR LF after it
// ejects the last page.
const std::string kEnd = std::string(32, '#') + " LIST ENDS HERE " + std::string(31, '#') + kCrLf + "\x0C";
// The cancel banner is 26 + 28 + 26 = 80 characters and is followed by a blank line.
const std::string kCancel =
    std::string(26, '*') + " Printing Cancelled By User " + std::string(26, '*') + kCrLf + kCrLf;

// Column by column as the entry table lays it out.
std::string Pad(std::string text, size_t width) {
  // resize pads with blanks, and it also cuts text that is longer than the column, so a
  // 40-character name would print as its first 33.
  text.resize(width, ' ');
  return text;
}

// One printed entry. The defaults are an unlocked record with no phone and no fax, each of which
// is 17 blanks wide.
struct Entry {
  std::string heading = "UNLOCKED (PRINTABLE) ADDRESS";
  std::string name, phone = std::string(17, ' '), fax = std::string(17, ' ');
  std::string title, company, address1, address2;
  // The heading is underlined by as many dashes as it has characters. The name takes 33 columns
  // and phone and fax take 17 each. Title, company and first address line take 33 each. The second
  // address line takes 32, and then 12 characters of "[N] [E] [I] " and 36 underscores make 80.
  // Three 80-column rules and a blank line close the entry.
  std::string Bytes() const {
    std::string e = heading + kCrLf + std::string(heading.size(), '-') + kCrLf;
    e += Pad(name, 33) + phone + fax + kCrLf;
    e += Pad(title, 33) + kCrLf + Pad(company, 33) + kCrLf + Pad(address1, 33) + kCrLf;
    e += Pad(address2, 32) + "[N] [E] [I] " + std::string(36, '_') + kCrLf;
    for (int i = 0; i < 3; ++i) e += std::string(80, '_') + kCrLf;
    return e + kCrLf;
  }
};

// This is the entry that WriteCompanies produces for a company: last name Lee, with every other
// field left at the Entry defaults.
Entry Plain(const std::string& company) {
  Entry e;
  e.name = " Lee";  // empty first name: one blank before the last name
  e.company = company;
  return e;
}

// SetUp gives port 0 a folder destination named PRINTOUT under the test's temporary directory, so
// each job becomes a file there.
struct FolderPrinter : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    t.program.printers.port[0] = PortFor("dir:PRINTOUT", t.dir.path());
  }
  // Jobs are numbered from 0001 in the file name, so a test's first printout is read back as
  // 0001-…
  std::string Printed(const std::string& file) { return t.dir.Read("PRINTOUT/" + file); }
  // The companies are named by letter, so a count of 3 writes "Company A", "Company B" and
  // "Company C", each with last name Lee.
  void WriteCompanies(int count) {
    std::vector<test::Employer> list;
    for (int i = 0; i < count; ++i)
      list.push_back({"Company " + std::string(1, static_cast<char>('A' + i)), "Lee", "OH", "A"});
    test::WriteList(t.program, "jobfile1", list);
  }
};

// Five entries sit between the banners with no form feed among them, so five is the most that one
// page holds.
TEST_F(FolderPrinter, FiveEntriesFillOnePage) {
  WriteCompanies(5);
  // The keys are queued before PrintEmployerList runs, and it reads them as it prompts.
  t.device.Press({key::kF10, key::kReturn});
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintEmployerList(t.program);
  std::string expected = kStart;
  for (int i = 0; i < 5; ++i) expected += Plain("Company " + std::string(1, static_cast<char>('A' + i))).Bytes();
  EXPECT_EQ(Printed("0001-list.prn"), expected + kEnd);
  // When the job ends, the list file must be closed again.
  EXPECT_EQ(t.program.listBlock, nullptr);
}

// A page break is a form feed and then CR LF. It comes before the sixth entry only, never before
// the first.
TEST_F(FolderPrinter, TheSixthEntryStartsAPage) {
  WriteCompanies(6);
  t.device.Press({key::kF10, key::kReturn});
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintEmployerList(t.program);
  std::string expected = kStart;
  for (int i = 0; i < 6; ++i) {
    if (i == 5) expected += "\x0C" + kCrLf;
    expected += Plain("Company " + std::string(1, static_cast<char>('A' + i))).Bytes();
  }
  EXPECT_EQ(Printed("0001-list.prn"), expected + kEnd);
}

TEST_F(FolderPrinter, NamesPhonesAndLocks) {
  // The fifth field is given only for Acme, and Acme is the entry expected under the locked
  // heading.
  test::WriteList(t.program, "jobfile1", {{"Acme", "Doe", "OH", "A", 1}, {"Baker", "Roe", "OH", "A"}});
  {
    Engine& engine = t.program.engine;
    FileBlock* list = nullptr;
    // Records are numbered from 1 in write order, so Acme is record 1 and Baker is record 2. Each
    // is read, decoded, changed and encoded back in place.
    engine.OpenBlock(list, "jobfile1", false, false);
    EmployerBytes bytes{};
    engine.ReadRecord(list, 1, bytes);
    EmployerRecord acme = DecodeEmployer(bytes);
    acme.Salutation = "Mr";
    acme.FirstName = "John";
    acme.Phone = "614-555-0100";
    acme.Fax = "614-555-0199";
    acme.Title = "Recruiter";
    acme.Notes1 = "First note";
    engine.WriteRecord(list, 1, EncodeEmployer(acme));
    engine.ReadRecord(list, 2, bytes);
    EmployerRecord baker = DecodeEmployer(bytes);
    baker.Salutation = "Ms";
    baker.Phone = " 14-555-0100";  // a blank first: no phone at all
    baker.Address2 = "Columbus, OH 43215";
    engine.WriteRecord(list, 2, EncodeEmployer(baker));
    engine.CloseBlock(list);
    // This is checked before printing so that a failed write shows up here and not as a mismatch
    // in the printout.
    ASSERT_TRUE(engine.EngineOk);
  }
  t.device.Press({key::kF10, key::kReturn});
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintEmployerList(t.program);
  Entry acme;
  acme.heading = "LOCKED (NON-PRINTABLE) ADDRESS";
  acme.name = "Mr. John Doe";
  // "P: " plus the 12-character number plus two blanks fills the 17-column phone field exactly,
  // and the fax field is filled the same way.
  acme.phone = "P: 614-555-0100  ";
  acme.fax = "F: 614-555-0199  ";
  acme.title = "Recruiter";
  acme.company = "Acme";
  std::string acmeBytes = acme.Bytes();
  acmeBytes.replace(acmeBytes.find(Pad("Recruiter", 33)) + 33, 0, "First note");
  Entry baker;
  baker.name = "Ms.  Roe";  // salutation, a full stop and two blanks when the first name is empty
  baker.company = "Baker";
  baker.address2 = "Columbus, OH 43215";
  EXPECT_EQ(Printed("0001-list.prn"), kStart + acmeBytes + baker.Bytes() + kEnd);
}

// The first record still prints before the Esc keys are read. Then come the cancel banner and the
// normal end banner with its form feed.
TEST_F(FolderPrinter, CancelOnTheFirstRecord) {
  WriteCompanies(3);
  t.device.Press({key::kF10, key::kReturn});
  t.device.Press({key::kEsc, key::kEsc});  // read by the walk's first poll
  t.device.PressAtWait(key::kReturn);      // where the printout is
  PrintEmployerList(t.program);
  EXPECT_EQ(Printed("0001-list.prn"), kStart + Plain("Company A").Bytes() + kCancel + kEnd);
}

// When no entry qualifies, not even the PRINTOUT folder is made, and the list file is still closed
// afterwards.
TEST_F(FolderPrinter, NothingSelectedPrintsNothing) {
  WriteCompanies(2);
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("ZZ");
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("y");  // count: nothing, so no job
  t.device.Press({key::kF10});
  t.device.PressAtWait(key::kReturn);
  PrintEmployerList(t.program);
  EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
  EXPECT_EQ(t.program.listBlock, nullptr);
}

// A full file system: the job says it failed, why, and that nothing went out.
TEST_F(FolderPrinter, AFullDiskIsAFailureNotAPrintout) {
  WriteCompanies(7);
  // /dev/full accepts the open but fails every write with "No space left on device".
  t.program.printers.port[0] = PortFor("file:/dev/full", "/");
  std::string shown;
  // The handler runs at every wait. It keeps the reason row (10) and the bytes-sent row (12) only
  // once row 9 shows the failure title.
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 9, "Printing failed:")) shown = s.RowText(10) + "|" + s.RowText(12);
  });
  t.device.Press({key::kF10, key::kReturn});
  t.device.PressAtWait(key::kReturn);
  PrintEmployerList(t.program);
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
  EXPECT_NE(shown.find("0 bytes were sent before it stopped."), std::string::npos) << shown;
  EXPECT_EQ(t.program.listBlock, nullptr);
  // The queued Return was used up by the failure window, so a failed job still waits for the user
  // just as a finished one does.
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// The page is 60 lines, each ended by CR LF, and a lone form feed follows them.
TEST(OrderForm, ThePageByteForByte) {
  const std::string page = OrderFormPage(0, Date{1992, 3, 5});
  ASSERT_EQ(page.back(), '\x0C') << "a form feed, without CR LF";
  std::vector<std::string> lines;
  // The loop stops before the final form feed and fails at once if some line lacks its CR LF.
  for (size_t at = 0; at < page.size() - 1;) {
    const size_t end = page.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(page.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 60u);
  // Line numbers count from 1. The texts are given without the six-blank indent that the check
  // below adds.
  const std::pair<int, std::string> fixed[] = {
      {28, "      I AM PAYING BY:  (Mark one box.  Please do not send cash.)"},
      {29, "      ===============                            ---"},
      {36, "      __           __"},
      {37, "     |__|  VISA   |__|  M/CARD  # ____________________, EXP ______"},
      {39, "     NAME ON CARD: ____________________  SIGNATURE: ______________"},
      {40, "     (Exact name and signature required for credit card purchases)"},
      {42, "     SHIP TO:  (Please print legibly in ALL-CAPITALS)"},
      {43, "     ========"},
      {44, "     YOUR NAME: __________________________________________________"},
      {46, "     NAME OF CO./ORG./COLLEGE: ___________________________________"},
      {48, "     ADDRESS: ____________________________________________________"},
      {50, "     _________________________________   PHONE: (    ) ___________"},
      {52, "     FAX: (    ) ___________      TODAY'S DATE: __________________"},
      {60, "Your Reference #: 3.1-0-030592"},
  };
  // The reference line shows the reference number and then the date as month, day and two-digit
  // year, so 5 March 1992 with number 0 gives "0-030592".
  for (const auto& [number, text] : fixed)
    EXPECT_EQ(lines[static_cast<size_t>(number - 1)], "      " + text) << "line " << number;
  for (int number : {1, 4, 12, 15, 18, 24, 27, 38, 41, 45, 47, 49, 51, 53, 56, 59})
    EXPECT_EQ(lines[static_cast<size_t>(number - 1)], "") << "line " << number;
  EXPECT_EQ(lines[2], std::string(25, ' ') + std::string(32, '=')) << "the title's rule";
  EXPECT_EQ(lines[8], std::string(38, ' ') + "----");
  // Every printed line carries the indent and fits in 80 columns.
  for (size_t i = 0; i < 60; ++i) {
    if (lines[i].empty()) continue;
    EXPECT_EQ(lines[i].substr(0, 6), "      ") << "line " << i + 1 << " carries the indent";
    EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
  }
  for (int number : {30, 32, 34}) EXPECT_EQ(lines[static_cast<size_t>(number - 1)].substr(0, 14), "            __");
  for (int number : {31, 33, 35}) EXPECT_EQ(lines[static_cast<size_t>(number - 1)].substr(0, 15), "           |__|");
  const std::string december = OrderFormPage(17, Date{2026, 12, 31});
  // The same rule gives 31 December 2026 with number 17 as "17-123126". This line is the page's
  // last, right before the form feed.
  EXPECT_NE(december.find("      Your Reference #: 3.1-17-123126\r\n\x0C"), std::string::npos);
}

TEST_F(FolderPrinter, TheOrderFormGoesToTheFirstReadyPortAsANewFile) {
  // The expected page is built with the program's reference number, so 4 must appear on the
  // printed form.
  t.program.ReferenceNumber = 4;
  t.device.Press({key::kReturn, key::kReturn});  // ready; where the printout is
  PrintOrderForm(t.program);
  EXPECT_EQ(Printed("0001-order-form.prn"), OrderFormPage(4, Date{1992, 6, 15}));
  t.device.Press({key::kReturn, key::kReturn});
  PrintOrderForm(t.program);
  // Each job writes a new file, and the second job gets the next number instead of overwriting
  // 0001.
  EXPECT_TRUE(t.dir.Exists("PRINTOUT/0002-order-form.prn"));
  t.device.Press(key::kEsc);
  PrintOrderForm(t.program);
  EXPECT_FALSE(t.dir.Exists("PRINTOUT/0003-order-form.prn")) << "Esc at the ready prompt";
}

// The job window names the file a job went to, as the user named its folder: on one line when
// it fits, else the path on a line of its own, shortened from the left.
TEST_F(FolderPrinter, TheJobWindowSaysWhereThePrintoutIs) {
  struct Case {
    std::string destination;
    std::vector<std::string> rows;  // rows 10 and 11 of the screen, trimmed
  };
  // The full line for this path would be wider than the 49-column window. Kept from "for/" on, the
  // path line is 26 + 20 = 46 characters.
  const std::string deep = "printouts/of/the/campaign/for/spring/and/summer";
  const Case cases[] = {
      {"dir:PRINTOUT", {"The printout is in PRINTOUT/0001-order-form.prn.", ""}},
      {"pdf:" + deep, {"The printout is in", ".../for/spring/and/summer/0001-order-form.pdf."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // Both destinations carry a four-character prefix, "dir:" or "pdf:", and the folder name is
    // what follows it.
    std::filesystem::create_directories(t.dir.File(c.destination.substr(4)));
    t.program.printers.port[0] = PortFor(c.destination, t.dir.path());
    std::vector<std::string> shown;
    t.device.OnWait([&](const Screen& s) {
      // Only the finished-job window, which shows the continue prompt on row 15, is recorded.
      if (s.RowText(15).find("Hit <Return> to continue") == std::string::npos) return;
      for (int row : {10, 11}) {
        // Columns 15 to 63 hold the window's text. An all-blank row trims to "", and that is how
        // the first case's empty second row matches.
        std::string text = s.RowText(row).substr(15, 49);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        shown.push_back(text);
      }
    });
    t.device.Press({key::kReturn, key::kReturn});
    PrintOrderForm(t.program);
    EXPECT_EQ(shown, c.rows);
    // Both queued Returns must be read, one at the ready prompt and one at the job window.
    EXPECT_EQ(t.device.KeysLeft(), 0u);
  }
}

}  // namespace
}  // namespace vx
