// The browser: what it shows and how it moves, on real list files.
#include <cctype>

#include "browse_fixture.h"
#include "employer/mailing_record.h"
#include "support/engine_start.h"
#include "support/file_reads.h"
#include "ui/conventions.h"

namespace vx {
namespace {

using test::Browse;

std::vector<test::Employer> Companies(std::initializer_list<const char*> names) {
  std::vector<test::Employer> list;
  for (const char* name : names) list.push_back({name, "Lee", "OH", "A"});
  return list;
}

// The key of the entry the engine's position in the company index stands on: one step on and
// one back ("" when there is none).
std::string PositionKey(Program& program) {
  int32_t number = 0;
  std::string key;
  program.engine.StepForward(program.listBlock, kCompanyIndex, number, key);
  program.engine.StepBack(program.listBlock, kCompanyIndex, number, key);
  return program.engine.EngineOk ? TrimTrailingBlanks(key) : "";
}

TEST_F(Browse, OneRecordSelection) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Smith", "OH", "A"}});
  ShippedList();
  const Screen& s = WaitingScreen();
  // "LIST ENDS HERE" only on row 20 when nothing is above either; nothing below it.
  test::ExpectScreen(s, R"(
                                LIST BEGINS HERE
             /,<F3> : Find   N,<F3> : Next   P,<Shift-F3> : Previous
                        Arrow ↑↓ : Scroll ONE Record
                   <PgUp>,<PgDn> : Scroll THREE Records
                    <Home>,<End> : Beginning or End of List
                           <Esc> : Main Menu
                   Middle record is always the current record
────────────────────────── ↓ Current Record Below ↓ ────────────────────────────
Unlocked (Printable) Address
----------------------------      No postal address
 Smith

Acme


────────────────────────────────────────────────────────────────────────────────



                                 LIST ENDS HERE



────────────────────────────────────────────────────────────────────────────────
    ↑↓•<PgUp>•<PgDn>•<Home>•<End>•(A)dd•(R)emove•(E)dit•(L)ock•(U)nlock•<Esc>)");
  EXPECT_EQ(s.At(32, 1).attr, 0x74);
  EXPECT_EQ(s.At(25, 3).attr, 0x0E);
  EXPECT_EQ(s.At(1, 8).attr, 0x0B);
  EXPECT_EQ(s.At(1, 9).attr, 0x0E);
  EXPECT_EQ(CurrentCompany(s), "Acme");
  EXPECT_EQ(s.At(1, 13).attr, 0x0F);
  EXPECT_EQ(s.At(1, 25).attr, 0x4E);
}

// The current employer's latest mailing on the free columns of its heading row, from the
// mailing record as the browser opened; nothing for an employer never mailed.
TEST_F(Browse, TheCurrentEmployersLatestMailingIsShown) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "Smith", "OH", "A"}, {"Baker", "Jones", "OH", "A"}, {"Cobalt", "Roe", "OH", "A"}});
  t.dir.Write("mailings.csv",
              "When,What,List,Company,Name,Letter,Output\r\n"
              "2026-11-02T10:00:00,letter,CORVANTA,Acme,Smith,FIRST.LET,x\r\n"
              "2026-12-13T10:00:00,letter,CORVANTA,Acme,Smith,COVER.LET,x\r\n"
              "2026-12-13T11:00:00,envelope,CORVANTA,Baker,Jones,,x\r\n"
              "2026-12-14T11:00:00,letter,CORVANTA,Baker,Other Person,LATER.LET,x\r\n");
  std::vector<std::string> shown;  // the heading row's free columns at each wait
  t.device.OnWait([&](const Screen& s) {
    if (s.TextAt(1, 9, 8) == "Unlocked") shown.push_back(TrimTrailingBlanks(s.TextAt(35, 9, 46)));
  });
  ShippedList();
  t.device.Press({key::kDown, key::kDown});
  WaitingScreen();
  EXPECT_EQ(shown, (std::vector<std::string>{"Mailed 2x, 2026-12-13, COVER.LET", "Mailed 2026-12-13, envelope", ""}));
}

// Several mailings are counted, and the line keeps to columns 35-67 of the heading row however
// long the letter's name: the row's last columns stay free for an application status.
TEST_F(Browse, SeveralMailingsAreCountedWithinTheirColumns) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Smith", "OH", "A"}});
  std::string file = "When,What,List,Company,Name,Letter,Output\r\n";
  for (int i = 0; i < 12; ++i)
    file += "2026-12-14T10:00:00,letter,CORVANTA,Acme,Smith,APPLICATION-FOR-THE-ROLE.LET,x\r\n";
  t.dir.Write("mailings.csv", file);
  ShippedList();
  const Screen& s = WaitingScreen();
  EXPECT_EQ(s.TextAt(35, 9, 46), "Mailed 12x, 2026-12-14, APPLICATI" + std::string(13, ' '));
  EXPECT_EQ(s.At(35, 9).attr, 0x0E);
}

// The mailing record is read whole once a run: opening the browser again reads a few bytes of
// it to know it is the same, and after a print job only the lines the job appended.
TEST(BrowseMailings, TheRecordIsReadWholeOnceARun) {
  test::TempDir dir;
  HeadlessDevice device;
  Console console{device};
  PosixDos posix{dir.path()};
  FileReadCounter dos{posix, kMailingsFile};
  FixedClock clock{Date{1992, 6, 15}};
  Program program{console, dos, clock};
  SetUpColours(program);
  test::StartEngine(program.engine);
  test::WriteList(program, "jobfile1", {{"Acme", "Smith", "OH", "A"}});
  std::vector<Mailing> earlier;
  for (int i = 0; i < 30000; ++i)
    earlier.push_back({"2026-11-02T10:00:00", "letter", "CORVANTA", "Company " + std::to_string(i), "Ann Lee",
                       "FIRST.LET", "PRINTOUT/0001-letters.prn"});
  earlier.push_back({"2026-11-02T10:00:00", "letter", "CORVANTA", "Acme", "Smith", "FIRST.LET", "x"});
  ASSERT_EQ(AppendMailings(dos, earlier), "");
  const uint64_t size = dir.Read(kMailingsFile).size();
  std::string shown;
  device.OnWait([&](const Screen& s) {
    if (s.TextAt(1, 9, 8) == "Unlocked") shown = TrimTrailingBlanks(s.TextAt(35, 9, 46));
  });
  // Opens the browser and leaves it: the bytes of the record it read.
  auto browse = [&] {
    const uint64_t before = dos.BytesRead();
    device.Press({key::kF10, key::kEsc});
    ViewSearchAdd(program);
    EXPECT_EQ(device.KeysLeft(), 0u);
    return dos.BytesRead() - before;
  };
  EXPECT_GE(browse(), size);
  EXPECT_EQ(shown, "Mailed 2026-11-02, FIRST.LET");
  EXPECT_LE(browse(), 64u);
  ASSERT_EQ(AppendMailings(dos, {{"2026-12-14T09:00:00", "letter", "CORVANTA", "Acme", "Smith", "COVER.LET", "x"}}),
            "");
  const uint64_t added = dir.Read(kMailingsFile).size() - size;
  EXPECT_LE(browse(), added + 128);
  EXPECT_EQ(shown, "Mailed 2x, 2026-12-14, COVER.LET");
}

TEST_F(Browse, MovesStopAtTheEnds) {
  test::WriteList(t.program, "jobfile1", Companies({"Acme", "Baker", "Cobalt", "Delta", "Echo"}));
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    const char* previous;
    const char* current;
    const char* next;
  };
  const Case cases[] = {
      {"as it opens", {}, "", "Acme", "Baker"},
      {"Up on the first", {key::kUp}, "", "Acme", "Baker"},
      {"Down", {key::kDown}, "Acme", "Baker", "Cobalt"},
      {"End", {key::kEnd}, "Delta", "Echo", ""},
      {"Down on the last", {key::kEnd, key::kDown}, "Delta", "Echo", ""},
      {"PgDn two before the end", {key::kDown, key::kDown, key::kPgDn}, "Delta", "Echo", ""},
      {"PgUp from the end", {key::kEnd, key::kPgUp}, "Acme", "Baker", "Cobalt"},
      {"Home", {key::kEnd, key::kHome}, "", "Acme", "Baker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShippedList();
    for (KeyCode k : c.keys) t.device.Press(k);
    const Screen& s = WaitingScreen();
    EXPECT_EQ(PreviousCompany(s), c.previous);
    EXPECT_EQ(CurrentCompany(s), c.current);
    EXPECT_EQ(NextCompany(s), c.next);
    std::string key = c.current;
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(PositionKey(t.program), key) << "the position stands on the current record";
    t.program.engine.CloseAllBlocks();
    t.program.listBlock = nullptr;
  }
}

TEST_F(Browse, TheCompanyRangeBoundsTheWalk) {
  test::WriteList(t.program, "jobfile1",
                  Companies({"Acme", "Lark", "Mason", "Nimbus", "Smith & Sons", "Smithy", "Sparrow", "Zeta"}));
  // Home with start M: the first key not below M; End with end SMITH: the last key that
  // begins with SMITH or sorts below it; a record outside the range ends the walk.
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("M");
  t.device.Press({key::kDown});
  t.device.Type("SMITH");
  t.device.Press(key::kF10);
  t.device.Press({key::kEnd, key::kDown});
  const Screen& s = WaitingScreen();
  EXPECT_EQ(CurrentCompany(s), "Smithy");
  EXPECT_EQ(PreviousCompany(s), "Smith & Sons");
  EXPECT_EQ(test::FindOnRow(s, 17, " LIST ENDS HERE "), 33) << "Sparrow lies past the range";
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;

  t.device.Press({key::kDown, key::kDown});
  t.device.Type("M");
  t.device.Press(key::kF10);
  t.device.Press({key::kEnd, key::kHome, key::kUp});
  const Screen& home = WaitingScreen();
  EXPECT_EQ(CurrentCompany(home), "Mason");
  EXPECT_EQ(test::FindOnRow(home, 1, " LIST BEGINS HERE "), 32) << "Lark lies before the range";
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

// A record without a company is keyed by its last name: the range compares that name too, so
// End reaches it and Home the first record of the range.
TEST_F(Browse, ARecordKeyedByItsLastNameIsInsideTheRange) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "", "OH", "A"}, {"Nimbus", "", "OH", "A"}, {"", "Zimmer", "OH", "A"}});
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("N");
  t.device.Press(key::kF10);
  t.device.Press(key::kReturn);  // the summary
  t.device.Press(key::kEnd);
  const Screen& end = WaitingScreen();
  EXPECT_EQ(test::FindOnRow(end, 11, "No records found"), 0);
  EXPECT_GT(test::FindOnRow(end, 11, "Zimmer"), 0);
  EXPECT_EQ(PreviousCompany(end), "Nimbus");
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;

  t.device.Press({key::kDown, key::kDown});
  t.device.Type("N");
  t.device.Press(key::kF10);
  t.device.Press(key::kReturn);
  t.device.Press({key::kEnd, key::kHome});
  const Screen& home = WaitingScreen();
  EXPECT_EQ(CurrentCompany(home), "Nimbus");
  EXPECT_EQ(test::FindOnRow(home, 1, " LIST BEGINS HERE "), 32) << "Acme lies before the range";
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

TEST_F(Browse, AnExtendedKeyWithScanCode27EndsTheBrowser) {
  test::WriteList(t.program, "jobfile1", Companies({"Acme", "Baker"}));
  ShippedList();
  t.device.Press(Extended(27));
  RunToEnd();
}

// An employer with both address lines blank is marked on the underline row, below the
// heading's free columns; the heading and the underline stay as they are.
TEST_F(Browse, AnEmployerWithoutAPostalAddressIsMarked) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "Smith", "OH", "A", 0, "1 Main St", "Akron, OH 44301"},
                   {"Baker", "Jones", "OH", "A", 0, " ", ""},
                   {"Cobalt", "Roe", "OH", "A", 1}});
  ShippedList();
  t.device.Press(key::kDown);
  const Screen& s = WaitingScreen();
  // Acme (rows 1-7) has an address; Baker (current) and Cobalt (locked) have none.
  test::ExpectScreen(s, R"(
Unlocked (Printable) Address
----------------------------
 Smith

Acme
1 Main St
Akron, OH 44301
────────────────────────── ↓ Current Record Below ↓ ────────────────────────────
Unlocked (Printable) Address
----------------------------      No postal address
 Jones

Baker


────────────────────────────────────────────────────────────────────────────────
Locked (Non-Printable) Address
------------------------------    No postal address
 Roe

Cobalt


────────────────────────────────────────────────────────────────────────────────
    ↑↓•<PgUp>•<PgDn>•<Home>•<End>•(A)dd•(R)emove•(E)dit•(L)ock•(U)nlock•<Esc>)");
  EXPECT_EQ(s.At(35, 10).attr, 0x0E) << "in the current panel's heading colour";
  EXPECT_EQ(s.At(35, 18).attr, 0x03);
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

TEST_F(Browse, APanelAsItIsDrawn) {
  test::WriteList(t.program, "jobfile1", Companies({"Acme", "Baker", "Cobalt"}));
  {
    // Baker: a blank-first phone, a fax, locked; Cobalt: salutation and initial.
    Engine& engine = t.program.engine;
    FileBlock* list = nullptr;
    engine.OpenBlock(list, "jobfile1", false, false);
    EmployerBytes bytes{};
    engine.ReadRecord(list, 2, bytes);
    EmployerRecord baker = DecodeEmployer(bytes);
    baker.Phone = " 55-555-1234";
    baker.Fax = "614-555-0000";
    baker.Locked = 1;
    engine.WriteRecord(list, 2, EncodeEmployer(baker));
    engine.ReadRecord(list, 3, bytes);
    EmployerRecord cobalt = DecodeEmployer(bytes);
    cobalt.Salutation = "Mr";
    cobalt.FirstName = "John";
    cobalt.MiddleInitial = "Q";
    cobalt.LastName = "Smith";
    engine.WriteRecord(list, 3, EncodeEmployer(cobalt));
    engine.CloseBlock(list);
    ASSERT_TRUE(engine.EngineOk);
  }
  ShippedList();
  t.device.Press(key::kDown);
  const Screen& s = WaitingScreen();
  // Baker's phone starts with a blank and is not shown; its fax is.
  test::ExpectScreen(s, R"(
Unlocked (Printable) Address
----------------------------      No postal address
 Lee

Acme


────────────────────────── ↓ Current Record Below ↓ ────────────────────────────
Locked (Non-Printable) Address
------------------------------    No postal address
 Lee                                               F: 614-555-0000

Baker


────────────────────────────────────────────────────────────────────────────────
Unlocked (Printable) Address
----------------------------      No postal address
Mr. John Q. Smith

Cobalt


────────────────────────────────────────────────────────────────────────────────
    ↑↓•<PgUp>•<PgDn>•<Home>•<End>•(A)dd•(R)emove•(E)dit•(L)ock•(U)nlock•<Esc>)");
  EXPECT_EQ(s.At(1, 9).attr, 0x8E) << "blinking on the current panel";
  EXPECT_EQ(s.At(35, 11).attr, 0x0B);
  EXPECT_EQ(s.At(52, 11).attr, 0x0F);
  EXPECT_EQ(s.At(1, 19).attr, 0x03);
  EXPECT_EQ(s.At(1, 17).attr, 0x03);
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

TEST_F(Browse, NoRecordsOnTheShippedListOffersOnlyReturn) {
  test::WriteList(t.program, "jobfile1", Companies({"Acme"}));
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("ZZ");
  t.device.Press(key::kF10);
  t.device.Type("Aa");
  const Screen& s = WaitingScreen();
  EXPECT_NE(test::FindOnRow(s, 11, "No records found that meet your"), 0);
  EXPECT_NE(test::FindOnRow(s, 12, "search criteria.  Try again."), 0);
  EXPECT_NE(test::FindOnRow(s, 14, "Hit <Return> to continue"), 0);
  EXPECT_EQ(s.At(19, 16).ch, 219) << "the shipped list's window ends on row 16";
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("ZZ");
  t.device.Press(key::kF10);
  t.device.Type("A\r");
  RunToEnd();
}

}  // namespace
}  // namespace vx
