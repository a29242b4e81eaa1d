/*
 * Checks the start-up steps RunVocatix takes before the main menu and the helpers behind them.
 * These are the writability probe, the reference counter in jobrefer.dat, the sample letter
 * SAMPLE1.LET, the title screen, the write-protect window, and the configuration advice shown when
 * too few file handles open. Most tests queue Return for the title and '7' to leave the menu, then
 * inspect the temporary directory. Others stop at the last key wait, where ScriptExhausted is
 * thrown, to compare a screen. Fault injection on the DOS layer makes creates or NUL-device opens
 * fail from chosen calls. AdvanceReferenceNumber and CountFileHandles are also called directly on
 * a PosixDos over a fresh TempDir.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/closing_screen.h"
#include "app/vocatix.h"
#include "host/write_probe.h"
#include "print/order_form.h"
#include "store/bytes.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

using test::TestProgram;

// Gives the four bytes PutI32 writes for n, as a string, so a stored counter can be compared byte
// for byte with a file's contents.
std::string Number(int32_t n) {
  uint8_t bytes[4];
  PutI32(bytes, n);
  return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// The writability probes never replace or remove a file of the user's, whatever its name.
TEST(Startup, TheWriteProbesLeaveUsersFilesAlone) {
  TestProgram t;
  for (const char* name : {"j.j", "J.J", "a.a", ".vocatix-write-test-0"})
    t.dir.Write(name, std::string("mine: ") + name);
  // Return passes the title and '7' leaves the menu, so the run ends with 0.
  t.device.Press({key::kReturn, '7'});
  EXPECT_EQ(RunVocatix(t.program), 0);
  // The probe is run once more after start-up to show it still passes with the user's files in
  // place.
  EXPECT_TRUE(ProbeWritable(t.dos));
  for (const char* name : {"j.j", "J.J", "a.a", ".vocatix-write-test-0"})
    EXPECT_EQ(t.dir.Read(name), std::string("mine: ") + name);
  // The first probe name is taken by a user's file, so the probe uses the next name, which must be
  // gone afterwards.
  EXPECT_FALSE(t.dir.Exists(".vocatix-write-test-1")) << "the probe removes its own file";
}

// A hundred probe names taken: empty ones are what a program ended mid-probe leaves, and go;
// files of the user's under those names stay, and the probe passes them by.
TEST(Startup, ProbeNamesTakenByLeftoversOrByUsersFilesDoNotStopTheStart) {
  // contents is what each of the hundred probe names holds beforehand; kept says whether those
  // files must survive.
  struct Case {
    const char* what;
    std::string contents;
    bool kept;
  };
  const Case cases[] = {{"empty leftovers", "", false}, {"the user's files", "mine", true}};
  for (const Case& c : cases) {
    TestProgram t;
    // Probe names 0 through 99 are all taken before the start.
    for (int n = 0; n < 100; ++n) t.dir.Write(".vocatix-write-test-" + std::to_string(n), c.contents);
    int protectedWaits = 0;
    // Counts key waits showing the write-protect message on row 9; any such wait would mean the
    // taken names were read as an unwritable disk.
    t.device.OnWait([&](const Screen& s) {
      if (test::FindOnRow(s, 9, "ERROR!! Disk is Write-Protected.") != 0) ++protectedWaits;
    });
    t.device.Press({key::kReturn, '7'});
    EXPECT_NO_THROW(RunVocatix(t.program)) << c.what;
    EXPECT_EQ(protectedWaits, 0) << c.what;
    // A reference number of 1 shows the start reached the counter step after the probe.
    EXPECT_EQ(t.program.ReferenceNumber, 1) << c.what << ": the start went on";
    for (int n = 0; n < 100; ++n) {
      const std::string name = ".vocatix-write-test-" + std::to_string(n);
      EXPECT_EQ(t.dir.Exists(name), c.kept) << c.what << ": " << name;
      if (c.kept) {
        EXPECT_EQ(t.dir.Read(name), c.contents);
      }
    }
    // With 0 to 99 taken, the probe's own name is number 100.
    EXPECT_FALSE(t.dir.Exists(".vocatix-write-test-100")) << c.what << ": the probe removes its own file";
  }
}

// An empty directory: no probe file is left, and the counter starts at 1.
TEST(Startup, FirstStartInAnEmptyDirectory) {
  TestProgram t;
  t.device.Press({key::kReturn, '7'});
  EXPECT_EQ(RunVocatix(t.program), 0);
  EXPECT_FALSE(t.dir.Exists("j.j"));
  EXPECT_EQ(t.dir.Read("jobrefer.dat"), Number(1));
  EXPECT_EQ(t.program.ReferenceNumber, 1);

  const std::string letter = t.dir.Read("SAMPLE1.LET");
  std::vector<std::string> lines;
  // Splits on CR LF. The last line must also end in CR LF, or find fails and the ASSERT stops the
  // test.
  for (size_t at = 0; at < letter.size();) {
    const size_t end = letter.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(letter.substr(at, end - at));
    at = end + 2;
  }
  // The letter has 34 lines, none longer than 65 characters.
  ASSERT_EQ(lines.size(), 34u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 65u) << line;
  // The empty lines are given 1-based, hence index empty-1. Every other line must have text.
  for (int empty : {5, 11, 17, 21, 23, 26, 31}) EXPECT_EQ(lines[empty - 1], "") << "line " << empty;
  for (int i = 1; i <= 34; ++i) {
    if (i != 5 && i != 11 && i != 17 && i != 21 && i != 23 && i != 26 && i != 31) {
      EXPECT_NE(lines[i - 1], "") << i;
    }
  }
  EXPECT_EQ(lines[19], "Wish you all the best!");
  EXPECT_EQ(lines[21], "Sincerely,");
  EXPECT_EQ(lines[23], "(Your name and address could come");
  EXPECT_EQ(lines[24], "here if this was an actual letter)");

  // A second run over the same directory advances the stored counter from 1 to 2.
  t.device.Press({key::kReturn, '7'});
  RunVocatix(t.program);
  EXPECT_EQ(t.dir.Read("jobrefer.dat"), Number(2)) << "the next start leaves 2";
}

// SAMPLE1.LET is written afresh at every start; when it is another name of a file of the
// user's (a symbolic or a hard link), that file keeps its contents.
TEST(Startup, ASampleLetterThatIsALinkIsReplacedNotWrittenThrough) {
  // symlink and link share the signature (target, new name), so one pointer type holds either.
  struct Case {
    const char* what;
    int (*link)(const char* target, const char* name);
  };
  const Case cases[] = {{"symbolic link", ::symlink}, {"hard link", ::link}};
  std::string expected;
  // The expected file is each sample line followed by CR LF.
  for (const std::string& line : SampleLetterLines()) expected += line + "\r\n";
  for (const Case& c : cases) {
    TestProgram t;
    t.dir.Write("mine.LET", "my own letter\r\n");
    // SAMPLE1.LET is made another name for mine.LET before the program starts.
    ASSERT_EQ(c.link(t.dir.File("mine.LET").c_str(), t.dir.File("SAMPLE1.LET").c_str()), 0) << c.what;
    t.device.Press({key::kReturn, '7'});
    EXPECT_EQ(RunVocatix(t.program), 0);
    EXPECT_EQ(t.dir.Read("mine.LET"), "my own letter\r\n") << c.what;
    struct stat st {};
    // lstat examines the name itself rather than what a symbolic link points to. A regular file
    // with one link therefore means SAMPLE1.LET was replaced by a new file.
    ASSERT_EQ(::lstat(t.dir.File("SAMPLE1.LET").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << c.what << ": a file of its own";
    EXPECT_EQ(t.dir.Read("SAMPLE1.LET"), expected) << c.what;
  }
}

TEST(Startup, ReferenceNumberCases) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    int32_t expected;
  };
  // Missing files and files shorter than four bytes start at 1. Values within plus or minus
  // 1000000000 advance by one, so -5 becomes -4 and 1000000000 becomes 1000000001. Values beyond
  // either bound restart at 1. Only the first four bytes are read, so 41 followed by "junk" gives
  // 42.
  const Case cases[] = {
      {"missing", std::nullopt, 1},
      {"empty file", std::string(), 1},
      {"short file", std::string("\x05\x00", 2), 1},
      {"negative", Number(-5), -4},
      {"upper bound kept", Number(1000000000), 1000000001},
      {"past the bound", Number(1000000001), 1},
      {"lower bound kept", Number(-1000000000), -999999999},
      {"below the bound", Number(-1000000001), 1},
      {"longer file", Number(41) + "junk", 42},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    if (c.stored) dir.Write("jobrefer.dat", *c.stored);
    PosixDos dos(dir.path());
    EXPECT_EQ(AdvanceReferenceNumber(dos), c.expected) << c.name;
    // Only the first four bytes are compared, so whatever followed the number in a longer file is
    // not checked.
    EXPECT_EQ(dir.Read("jobrefer.dat").substr(0, 4), Number(c.expected)) << c.name;
  }
}

TEST(Startup, ReferenceNumberNameTakenByADirectory) {
  test::TempDir dir;
  ::mkdir(dir.File("jobrefer.dat").c_str(), 0755);
  PosixDos dos(dir.path());
  EXPECT_EQ(AdvanceReferenceNumber(dos), 1) << "counts as missing; the create fails quietly";
}

TEST(Startup, TitleScreenLayout) {
  TestProgram t;
  // No keys are queued, so the run stops at the title screen's wait.
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  test::ExpectScreen(s, R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█░░
░░█                          █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█                          █░░
░░█                          █ V O C A T I X (TM) █                          █░░
░░█                          █                    █                          █░░
░░█                          █ Version 3.1,  1992 █                          █░░
░░█                          █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█                          █░░
░░█                                                                          █░░
░░█    This is a Job-Search program  for Entry-Level as well as Executive    █░░
░░█    positions. The employer information is updated by us periodically.    █░░
░░█                                                                          █░░
░░█                                                                          █░░
░░█             VOCATIX is a trademark of Corvanta Software Inc.             █░░
░░█      Corvanta, 1450 Lakeview Parkway, Suite 210, Fairmont, OH 43999      █░░
░░█      Copyright (C) 1992 Corvanta Software Inc.  All rights reserved.     █░░
░░█                                                                          █░░
░░█     To order call (555) 555-0142  -  Customer service (555) 555-0143     █░░
░░█                                                                          █░░
░░█                                                                          █░░
░░█                                                                          █░░
░░█   At DOS-prompt, print the manual with command:  COPY PRINTME.DOC PRN    █░░
░░█   On Linux:  lp PRINTME.DOC  at the shell, or P in the main menu's help  █░░
░░█                         Hit <Return> to continue                         █░░
░░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░)");
  // The colours: frames, title, texts, the maker's lines, the manual's command, the wait.
  EXPECT_EQ(s.At(3, 2), (Cell{219, 0x02}));
  // The outer frame's far corner; the inner title box uses its own colour at its corners (30,3)
  // and (51,7).
  EXPECT_EQ(s.At(78, 24), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(30, 3), (Cell{219, 0x04}));
  EXPECT_EQ(s.At(51, 7), (Cell{219, 0x04}));
  EXPECT_EQ(s.At(32, 4).attr, 0x0E);
  EXPECT_EQ(s.At(8, 9).attr, 0x0B);
  for (int row : {13, 14, 15}) EXPECT_EQ(s.At(41, row).attr, 0x0F) << "maker line on row " << row;
  EXPECT_EQ(s.At(41, 17).attr, 0x0E);
  EXPECT_EQ(s.At(7, 21).attr, 0x0F);
  EXPECT_TRUE(test::AttrRun(s, 54, 21, 20, 0x0A));
  EXPECT_TRUE(test::AttrRun(s, 29, 23, 24, 0x8E));
  EXPECT_EQ(s.At(1, 1), (Cell{176, 0x0B})) << "background pattern around the window";
  // The title screen hides the cursor.
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Hidden);
}

// Every line stays inside the window: the frame is whole on each row, and the way to print the
// manual on this system stands on the free row below the DOS one.
TEST(Startup, TheTitleScreenKeepsInsideItsFrame) {
  TestProgram t;
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  // Rows 3 to 23 are the window's inner rows; a line too long for the window would displace the
  // frame on columns 3 or 78.
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(s.At(3, row), (Cell{219, 0x02})) << "left frame, row " << row << ": " << s.RowText(row);
    EXPECT_EQ(s.At(78, row), (Cell{219, 0x02})) << "right frame, row " << row << ": " << s.RowText(row);
  }
  // On row 22 the label starts at column 7 and is 11 cells wide, so the command starts at column
  // 18 and is 14 cells in its own colour.
  EXPECT_EQ(s.TextAt(7, 22, 11), "On Linux:  ");
  EXPECT_EQ(s.At(7, 22).attr, 0x0F);
  EXPECT_EQ(s.TextAt(18, 22, 14), "lp PRINTME.DOC");
  EXPECT_TRUE(test::AttrRun(s, 18, 22, 14, 0x0A));
  EXPECT_NE(s.RowText(22).find("or P in the main menu's help"), std::string::npos) << s.RowText(22);
}

// The maker is fictional, and lives at one address: the title screen, the closing screen and
// the order form a user mails agree.
TEST(Startup, TheMakerHasOneAddressEverywhere) {
  TestProgram t;
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  std::string title;
  // Collects the title screen's text, calls ShowClosingScreen directly, and renders an order form
  // page. The same street and town lines must appear in all three.
  for (int row = 1; row <= 25; ++row) title += t.device.LastWaitScreen().RowText(row) + "\n";
  ShowClosingScreen(t.program);
  std::string closing;
  for (int row = 1; row <= 25; ++row) closing += t.screen().RowText(row) + "\n";
  const std::string order = OrderFormPage(0, Date{1992, 3, 5});
  for (const std::string* text : std::initializer_list<const std::string*>{&title, &closing, &order}) {
    EXPECT_NE(text->find("1450 Lakeview Parkway, Suite 210"), std::string::npos) << *text;
    EXPECT_NE(text->find("Fairmont, OH 43999"), std::string::npos) << *text;
  }
  // The order form carries the same telephone line as the closing screen's order line.
  EXPECT_NE(order.find("(555) 555-0142"), std::string::npos) << "the order line of the closing screen";
}

TEST(Startup, TitleScreenWaitsForReturnOnly) {
  TestProgram t;
  // 'x', Esc and F10 are all ignored, so the script runs out while the title is still waiting.
  t.device.Type("x");
  t.device.Press({key::kEsc, key::kF10});
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  EXPECT_NE(test::FindOnRow(t.device.LastWaitScreen(), 23, "Hit <Return> to continue"), 0)
      << "F10 is read as two keys and ignored like the others";
}

// Counts each key wait whose screen shows the write-protect message on row 9.
struct WriteCheck : ::testing::Test {
  TestProgram t;
  int protectedWaits = 0;  // key waits with the write-protect message on screen
  void SetUp() override {
    t.device.OnWait([this](const Screen& s) {
      if (test::FindOnRow(s, 9, "ERROR!! Disk is Write-Protected.") != 0) ++protectedWaits;
    });
  }
};

TEST_F(WriteCheck, GivingUpEndsAtOnce) {
  // The first three creates fail with write-protect. NUL-device opens fail from the first call, so
  // the handle count would be low and the advice would show if the start got that far.
  t.dos.Fail(DosOp::Create, 1, 3, dos_error::kWriteProtect);           // "j.j" three times
  t.dos.FailFrom(DosOp::NullDevice, 1, dos_error::kTooManyOpenFiles);  // advice would show
  // The first Return passes the title, the next two retry, and Esc at the third message gives up.
  t.device.Press({key::kReturn, key::kReturn, key::kReturn, key::kEsc});
  EXPECT_EQ(RunVocatix(t.program), 0);
  EXPECT_EQ(protectedWaits, 3);
  EXPECT_EQ(t.device.Waits(), 4) << "title + three messages: no advice, no menu";
  EXPECT_FALSE(t.program.leaveScreenBehind) << "no closing screen";
  EXPECT_FALSE(t.dir.Exists("jobrefer.dat"));
  // The sample letter exists even though the start was given up.
  EXPECT_TRUE(t.dir.Exists("SAMPLE1.LET")) << "the sample letter is written all the same";
  const Screen& s = t.screen();
  EXPECT_EQ(s.At(40, 12), (Cell{' ', 0x0F})) << "cleared white on black";
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Normal);
}

TEST_F(WriteCheck, RetryThatSucceedsGoesOn) {
  // Only the first create fails, so one retry succeeds.
  t.dos.FailNth(DosOp::Create, 1, dos_error::kAccessDenied);
  t.device.Press(key::kReturn);  // title
  t.device.Type("a");            // ignored by the Return/Esc wait
  t.device.Press(key::kReturn);  // try again
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  // The same window is counted on two waits: 'a' is read and ignored, then Return retries.
  EXPECT_EQ(protectedWaits, 2) << "one window, waiting past the ignored key";
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_NE(test::FindOnRow(s, 4, "VOCATIX MAIN MENU"), 0);
  EXPECT_EQ(t.dir.Read("jobrefer.dat"), Number(1));
}

TEST_F(WriteCheck, MessageWindowLayout) {
  // Every create fails, so the window is still waiting when the script runs out.
  t.dos.FailFrom(DosOp::Create, 1, dos_error::kWriteProtect);
  t.device.Press(key::kReturn);
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  test::ExpectScreen(s, R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                  ERROR!! Disk is Write-Protected.                   █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                  Please remove write-protect tab.                   █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                     Hit <Return> to try again,                      █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                     or <Esc> to return to DOS.                      █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█                                                                     █░░░░░
░░░░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░)");
  EXPECT_EQ(s.At(5, 4), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(75, 21), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(27, 14).attr, 0x0E);
}

TEST(ConfigurationAdvice, ShownWithFewerThanTwentyHandles) {
  TestProgram t;
  // NUL opens fail from the 15th call, so 14 succeed. Together with 5 handles already in use that
  // makes 19, below twenty, so the advice shows.
  t.dos.FailFrom(DosOp::NullDevice, 15, dos_error::kTooManyOpenFiles);
  t.dos.SetHandlesInUse(5);  // 14 + 5 = 19
  t.device.Press(key::kReturn);
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  const Screen& s = t.device.LastWaitScreen();
  test::ExpectScreen(s, R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█░░
░░█                                                                          █░░
░░█  IMPORTANT:  If you get an Error message, and before calling for help--  █░░
░░█                                                                          █░░
░░█                                                                          █░░
░░█ Check the contents of the  CONFIG.SYS  file on your  DOS  disk  with the █░░
░░█ command  TYPE CONFIG.SYS.  If it does not contain the two lines as shown █░░
░░█ below, then add these two lines to the CONFIG.SYS file to prevent error- █░░
░░█ messages.  You can use VOCATIX's own  text-editor  (Option 3, MAIN MENU) █░░
░░█ to create/modify the CONFIG.SYS file.  Alternatively, you  may  copy the █░░
░░█ CONFIG.SYS file that we have saved on your VOCATIX disk to your DOS disk █░░
░░█ (Caution: It will overwrite any existing file).  Don't forget to RE-BOOT █░░
░░█ the computer after making these changes.  The two lines to have are:     █░░
░░█                                                                          █░░
░░█                              FILES = 40                                  █░░
░░█                              BUFFERS = 40                                █░░
░░█                                                                          █░░
░░█                         Hit <Return> to continue                         █░░
░░█                                                                          █░░
░░█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░)");
  EXPECT_EQ(s.At(3, 3), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(78, 22), (Cell{219, 0x02}));
  EXPECT_EQ(s.At(6, 5).attr, 0x0B);
  EXPECT_EQ(s.At(5, 8).attr, 0x0E);
  EXPECT_EQ(s.At(34, 18).attr, 0x0F);
  // Fourteen successful opens plus the failing one that ends the count.
  EXPECT_EQ(t.dos.Calls(DosOp::NullDevice), 15);
  EXPECT_EQ(t.dos.Calls(DosOp::Close) >= 14, true) << "every NUL handle is closed again";
}

TEST(ConfigurationAdvice, NotShownWithTwentyHandles) {
  TestProgram t;
  // Fifteen opens succeed, and with 5 in use that makes exactly twenty, so no advice: the only
  // waits are the title and the menu.
  t.dos.FailFrom(DosOp::NullDevice, 16, dos_error::kTooManyOpenFiles);
  t.dos.SetHandlesInUse(5);  // 15 + 5 = 20
  t.device.Press(key::kReturn);
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  EXPECT_NE(test::FindOnRow(t.device.LastWaitScreen(), 4, "VOCATIX MAIN MENU"), 0);
  EXPECT_EQ(t.device.Waits(), 2);
}

TEST(ConfigurationAdvice, CountingStopsAt255) {
  test::TempDir dir;
  PosixDos dos(dir.path());
  // On a real directory nothing fails early, so counting runs until the 255 stop; the test allows
  // up to 20 above it.
  const int count = CountFileHandles(dos);
  EXPECT_GE(count, 255);
  EXPECT_LE(count, 255 + 20);
}

}  // namespace
}  // namespace vx
