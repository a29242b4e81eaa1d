// Item 4 on the headless console: the path entry, the steps and their Esc, the pauses, and
// what reaches the printer.
#include "print/letters.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "print/letter_merge.h"
#include "print/letter_setup.h"
#include "print/print_control.h"
#include "support/command_output.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "support/pdf_words.h"
#include "ui/conventions.h"

namespace vx {
namespace {

struct LetterJobs : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    t.program.printers.port[0] = PortFor("dir:PRINTOUT", t.dir.path());
    t.program.letterDirectory = t.dir.path() + "/";
    test::WriteList(t.program, "jobfile1",
                    {{"Acme", "Doe", "OH", "A"}, {"Baker", "Lee", "OH", "A", 1}, {"Cobalt", "Roe", "OH", "A"}});
    t.dir.Write("COVER.LET", "Thank you.\r\n\r\nJo\r\n");
  }
  // Path entry and pick list taken as offered, the list dialog and the options as they open.
  void UpToThePrinter() { t.device.Press({key::kReturn, key::kReturn, key::kF10, key::kF10}); }
  std::string Printed() { return t.dir.Read(printer_.empty() ? "PRINTOUT/0001-letters.prn" : printer_); }
  // A printer fed sheet by sheet (file:), where the job pauses for paper.
  void UseSheetPrinter() {
    printer_ = "PRINTER.PRN";
    t.program.printers.port[0] = PortFor("file:" + printer_, t.dir.path());
  }
  std::string printer_;
  LetterSettings Expected(FormType form = FormType::Continuous) {
    LetterSettings letter;
    TakeLetter(t.dir.Read("COVER.LET"), letter);
    letter.pathName = t.dir.path() + "/COVER.LET";
    letter.date = Date{1992, 6, 15};
    letter.form = form;
    return letter;
  }
  EmployerRecord Employer(const char* company, const char* last) {
    EmployerRecord r = NewEmployerRecord();
    r.Company = company;
    r.LastName = last;
    r.State = "OH";
    return r;
  }
  int ScreensShowing(const std::string& text, int row) {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const std::string& rowText) {
      return rowText.find(text) != std::string::npos && row > 0;
    }));
  }
  std::vector<std::string> seen;
};

TEST_F(LetterJobs, ContinuousFormsPauseOnceAndLockedOnesAreLeftOut) {
  UseSheetPrinter();
  int pauses = 0;
  t.device.OnWait(
      [&](const Screen& s) { pauses += test::FindOnRow(s, 10, "PAUSING TO CONFIRM EVERYTHING O.K.") != 0; });
  UpToThePrinter();
  t.device.Press(key::kReturn);        // the printer is ready
  t.device.PressAtWait(key::kReturn);  // the first pause (the walk's polls do not see it)
  PrintLetters(t.program);
  EXPECT_EQ(pauses, 1);
  const LetterSettings letter = Expected();
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + LetterFor(letter, Employer("Cobalt", "Roe")) +
                           SummarySheet(letter, t.program.criteria, 2));
  EXPECT_EQ(t.program.listBlock, nullptr);
  EXPECT_EQ(t.screen().WindowDepth(), 0);
  EXPECT_EQ(t.program.letterDirectory, t.dir.path() + "/") << "remembered whole";
}

// P at the ready prompt shows each letter's whole page before it prints: the first selected
// employer first, PgDn and PgUp through the selection (the locked Baker skipped), the rows
// exactly the printed lines; Esc comes back to the prompt, Return prints.
TEST_F(LetterJobs, ThePreviewShowsEachLetterAsItWillPrint) {
  const LetterSettings letter = Expected();
  std::vector<std::string> previewed;  // at each wait in the preview: the company, and whether the page is right
  bool prompted = false;
  t.device.OnWait([&](const Screen& s) {
    prompted |= test::FindOnRow(s, 16, "Hit <P> to preview the letters first.") != 0;
    const std::string status = s.RowText(25);
    if (status.find("<Return> print") == std::string::npos) return;
    const std::string company = status.substr(1, status.find(' ', 1) - 1);
    std::string page =
        LetterFor(letter, Employer(company == "Acme" ? "Acme" : "Cobalt", company == "Acme" ? "Doe" : "Roe"));
    bool same = true;
    for (int row = 1; row <= 24; ++row) {
      const size_t end = page.find("\r\n");
      const std::string line = end == std::string::npos ? "" : page.substr(0, end);
      if (end != std::string::npos) page.erase(0, end + 2);
      same &= s.RowText(row) == PadToWidth(line, 80);
    }
    previewed.push_back(company + (same ? "" : " (page differs)"));
  });
  UpToThePrinter();
  t.device.Type("p");
  t.device.Press({key::kPgDn, key::kPgDn, key::kPgUp, key::kEsc});  // the second pgdn finds no more
  t.device.Type("P");
  t.device.Press(key::kReturn);        // print from the preview
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintLetters(t.program);
  EXPECT_TRUE(prompted);
  EXPECT_EQ(previewed, (std::vector<std::string>{"Acme", "Cobalt", "Cobalt", "Acme", "Acme"}));
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + LetterFor(letter, Employer("Cobalt", "Roe")) +
                           SummarySheet(letter, t.program.criteria, 2));
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_EQ(t.screen().WindowDepth(), 0);
}

TEST_F(LetterJobs, SingleSheetsPauseAfterEveryLetter) {
  UseSheetPrinter();
  int sheets = 0;
  t.device.OnWait(
      [&](const Screen& s) { sheets += test::FindOnRow(s, 12, "INSERT AND ALIGN NEW PAGE IN PRINTER.") != 0; });
  t.device.Press({key::kReturn, key::kReturn, key::kF10});
  t.device.Press({key::kUp, key::kReturn});  // the paper stop (the form wraps round), its menu…
  t.device.Type("S");                        // …Single Sheets
  t.device.Press({key::kF10, key::kReturn});
  t.device.PressAtWait(key::kReturn);
  t.device.PressAtWait(key::kReturn);
  PrintLetters(t.program);
  EXPECT_EQ(sheets, 2);
  const LetterSettings letter = Expected(FormType::SingleSheets);
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + LetterFor(letter, Employer("Cobalt", "Roe")) +
                           SummarySheet(letter, t.program.criteria, 2));
}

// Every letter that went out is a line of the mailing record, and only those: a run cancelled
// at the third sheet records three letters.
TEST_F(LetterJobs, TheMailingRecordHoldsExactlyTheLettersPrinted) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "Doe", "OH", "A"},
                   {"Baker", "Lee", "OH", "A"},
                   {"Cobalt", "Roe", "OH", "A"},
                   {"Delta", "Poe", "OH", "A"},
                   {"Echo", "Moe", "OH", "A"}});
  UseSheetPrinter();
  t.clock.SetSecondsOfDay(13 * 3600 + 5 * 60 + 9);
  t.device.Press({key::kReturn, key::kReturn, key::kF10});
  t.device.Press({key::kUp, key::kReturn});
  t.device.Type("S");  // single sheets: the job waits for paper after each letter
  t.device.Press({key::kF10, key::kReturn});
  for (KeyCode k : {key::kReturn, key::kReturn, key::kEsc}) t.device.PressAtWait(k);  // Esc at the third
  PrintLetters(t.program);
  const std::string where = "the file " + t.dir.path() + "/PRINTER.PRN";
  std::string expected = "When,What,List,Company,Name,Letter,Output\r\n";
  for (const char* line : {"Acme,Doe", "Baker,Lee", "Cobalt,Roe"})
    expected += std::string("1992-06-15T13:05:09,letter,CORVANTA,") + line + ",COVER.LET," + where + "\r\n";
  EXPECT_EQ(t.dir.Read("mailings.csv"), expected);
}

// The text inside a window's frame, columns `left`-`right`, its rows each trimmed and joined by
// a blank, so that a sentence reads the same however it was wrapped.
std::string WindowText(const Screen& s, int left, int right) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line = TrimTrailingBlanks(s.TextAt(left, row, right - left + 1));
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty()) text += line + " ";
  }
  return text;
}
// The job window's text, and the unrecorded mailings' window's.
std::string JobText(const Screen& s) { return WindowText(s, 16, 64); }
std::string ListText(const Screen& s) { return WindowText(s, 5, 76); }

// With the mailing record's disk full and the printout on another, the job prints whole and
// then names each letter that went out unrecorded, and why, in full; the lines already there
// stay whole.
TEST_F(LetterJobs, AFullDiskForTheMailingRecordNamesEachLetterThatWentOutUnrecorded) {
  const std::string earlier =
      "When,What,List,Company,Name,Letter,Output\r\n1992-06-14T09:00:00,letter,CORVANTA,Acme,Doe,OLD.LET,x\r\n";
  t.dir.Write("mailings.csv", earlier);
  std::string unrecorded;
  bool failed = false;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 10, "Please make sure that the printer is ON"))
      t.dos.FailFrom(DosOp::Write, 1, dos_error::kDiskFull);
    failed |= test::FindOnRow(s, 9, "Printing failed:") != 0;
    if (test::FindOnRow(s, 2, " Not in the mailing record ")) {
      unrecorded = ListText(s);
      t.dos.Heal();
    }
  });
  UpToThePrinter();
  t.device.PressAtWait(key::kReturn);  // the printer is ready
  t.device.PressAtWait(key::kReturn);  // where the printout is
  t.device.PressAtWait(key::kEsc);     // the letters not recorded
  PrintLetters(t.program);
  EXPECT_FALSE(failed) << "the printout is whole";
  const LetterSettings letter = Expected();
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + LetterFor(letter, Employer("Cobalt", "Roe")) +
                           SummarySheet(letter, t.program.criteria, 2));
  for (const char* said : {"mailings.csv, could not be written: the disk is full. 2 letters went out all the same:",
                           "letter  Acme, Doe  -> PRINTOUT/0001-letters.prn letter  Cobalt, Roe  -> "
                           "PRINTOUT/0001-letters.prn"})
    EXPECT_NE(unrecorded.find(said), std::string::npos) << said << "\n" << unrecorded;
  EXPECT_EQ(t.dir.Read("mailings.csv"), earlier);
  EXPECT_EQ(t.program.listBlock, nullptr);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// A printer (a device, or a FIFO to one) is never synced; each piece's letters are recorded as
// it goes out. A record that cannot be written stops the job as a printer failure would: the
// reason shown whole, and the letter that went out unrecorded named.
TEST_F(LetterJobs, APrinterRecordsAsItPrintsAndStopsWhenTheRecordCannotBeWritten) {
  t.program.printers.port[0] = PortFor("file:/dev/null", "/");
  UpToThePrinter();
  t.device.Press(key::kReturn);        // the printer is ready
  t.device.PressAtWait(key::kReturn);  // the pause after the first letter
  PrintLetters(t.program);
  const std::string when = Timestamp(t.clock);
  EXPECT_EQ(t.dir.Read("mailings.csv"), "When,What,List,Company,Name,Letter,Output\r\n" + when +
                                            ",letter,CORVANTA,Acme,Doe,COVER.LET,the file /dev/null\r\n" + when +
                                            ",letter,CORVANTA,Cobalt,Roe,COVER.LET,the file /dev/null\r\n");

  std::string failure, unrecorded;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 10, "Please make sure that the printer is ON"))
      t.dos.FailFrom(DosOp::Write, 1, dos_error::kDiskFull);
    if (test::FindOnRow(s, 9, "Printing failed:")) failure = JobText(s);
    if (test::FindOnRow(s, 2, " Not in the mailing record ")) {
      unrecorded = ListText(s);
      t.dos.Heal();
    }
  });
  UpToThePrinter();
  t.device.PressAtWait(key::kReturn);  // the printer is ready
  t.device.PressAtWait(key::kReturn);  // the failure
  t.device.PressAtWait(key::kEsc);     // the letter not recorded
  PrintLetters(t.program);
  for (const char* said : {"Printing failed: the mailing record could not be written: the disk is full",
                           "1 letter went out but is not in the mailing record."})
    EXPECT_NE(failure.find(said), std::string::npos) << said << "\n" << failure;
  EXPECT_NE(unrecorded.find("letter  Acme, Doe  -> the file /dev/null"), std::string::npos) << unrecorded;
  EXPECT_EQ(unrecorded.find("Cobalt"), std::string::npos) << "never printed";
  EXPECT_EQ(t.program.listBlock, nullptr);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// A job to a file is synced once at its end and recorded once after it, however many pieces
// it went out in: the mailing record is made durable as often for 200 letters more as for two.
TEST_F(LetterJobs, AJobToAFileIsRecordedOnce) {
  std::string letter;
  for (int i = 0; i < 40; ++i) letter += "A line of the letter that makes it long enough.\r\n";
  t.dir.Write("COVER.LET", letter);
  std::vector<int> commits;
  for (int job = 1; job <= 2; ++job) {
    if (job == 2) {
      std::vector<test::Employer> more;
      for (int i = 0; i < 200; ++i) more.push_back({"Company " + std::to_string(i), "Lee", "OH", "A"});
      test::WriteList(t.program, "jobfile1", more);
    }
    std::remove(t.dir.File("mailings.csv").c_str());
    UpToThePrinter();
    t.device.Press(key::kReturn);
    t.device.PressAtWait(key::kReturn);  // where the printout is
    const int before = t.dos.Calls(DosOp::Commit);
    PrintLetters(t.program);
    commits.push_back(t.dos.Calls(DosOp::Commit) - before);
    const std::string printed = t.dir.Read("PRINTOUT/000" + std::to_string(job) + "-letters.prn");
    const auto letters = static_cast<size_t>(std::count(printed.begin(), printed.end(), '\f')) - 1;  // and the summary
    std::string why;
    EXPECT_EQ(ReadMailings(t.dos, why).size(), letters);
    if (job == 2) {
      EXPECT_GT(printed.size(), 3 * PrinterChannel::kBuffer);
    }
  }
  EXPECT_EQ(commits[1], commits[0]);
}

// pdfeach: each letter's mailing names its own PDF, as made (a second run's clash numbered).
TEST_F(LetterJobs, EachLettersOwnPdfIsInItsMailing) {
  t.program.printers.port[0] = PortFor("pdfeach:EACH", t.dir.path());
  for (int run = 0; run < 2; ++run) {
    UpToThePrinter();
    t.device.Press(key::kReturn);
    t.device.PressAtWait(key::kReturn);  // where the printout is
    PrintLetters(t.program);
  }
  std::string why;
  std::vector<std::string> outputs;
  for (const Mailing& m : ReadMailings(t.dos, why)) outputs.push_back(m.output);
  EXPECT_EQ(outputs, (std::vector<std::string>{"EACH/Acme_Doe.pdf", "EACH/Cobalt_Roe.pdf", "EACH/Acme_Doe-2.pdf",
                                               "EACH/Cobalt_Roe-2.pdf"}));
  for (const std::string& output : outputs) EXPECT_TRUE(t.dir.Exists(output)) << output;
}

// pdfeach: the folder fills up at the summary sheet (a file may grow no larger than a letter's
// PDF). The letters made are whole PDFs: they are recorded, each with its own, and the failure
// says they went out.
TEST_F(LetterJobs, ThePdfsMadeBeforeAFailureAreRecorded) {
  t.program.printers.port[0] = PortFor("pdfeach:EACH", t.dir.path());
  std::string failure;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 9, "Printing failed:")) failure = JobText(s);
  });
  UpToThePrinter();
  t.device.Press(key::kReturn);
  t.device.PressAtWait(key::kReturn);  // the failure
  constexpr rlim_t kRoom = 9500;       // a letter's PDF is about 8,000 bytes, the summary's 11,000
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = kRoom;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  PrintLetters(t.program);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_NE(failure.find("Printing failed: File too large"), std::string::npos) << failure;
  EXPECT_EQ(failure.find(" 0 bytes were sent"), std::string::npos) << failure;
  EXPECT_NE(failure.find("2 letters went out; the mailing record holds them."), std::string::npos) << failure;
  std::string why;
  std::vector<std::string> outputs;
  for (const Mailing& m : ReadMailings(t.dos, why)) outputs.push_back(m.output);
  EXPECT_EQ(outputs, (std::vector<std::string>{"EACH/Acme_Doe.pdf", "EACH/Cobalt_Roe.pdf"}));
  for (const std::string& output : outputs) EXPECT_TRUE(t.dir.Exists(output)) << output;
  EXPECT_FALSE(t.dir.Exists("EACH/summary.pdf"));
}

// pdfeach: one PDF a letter, named for the company and the person (a clash numbered), and the
// summary sheet its own; each holds its employer's letter.
TEST_F(LetterJobs, OnePdfForEachLetterNamedForWhomItIs) {
  test::WriteList(
      t.program, "jobfile1",
      {{"Acme Tools", "Doe", "OH", "A"}, {"Acme Tools", "Doe", "OH", "A"}, {"M\x81ller & Co", "Roe", "OH", "A"}});
  t.program.printers.port[0] = PortFor("pdfeach:EACH", t.dir.path());
  std::string said;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 10, "The printout is in")) said = s.RowText(10);
  });
  UpToThePrinter();
  t.device.Press(key::kReturn);
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintLetters(t.program);
  EXPECT_NE(said.find("The printout is in EACH/ (4 PDFs)."), std::string::npos) << said;
  const std::pair<const char*, const char*> files[] = {{"Acme-Tools_Doe.pdf", "Acme Tools"},
                                                       {"Acme-Tools_Doe-2.pdf", "Acme Tools"},
                                                       {"Muller-Co_Roe.pdf", "ller & Co"},
                                                       {"summary.pdf", "TOTAL NUMBER OF LETTER(S) PRINTED"}};
  for (const auto& [file, text] : files) {
    SCOPED_TRACE(file);
    const std::string words =
        test::CommandOutput("pdftotext -layout '" + t.dir.File(std::string("EACH/") + file) + "' -");
    EXPECT_NE(words.find(text), std::string::npos) << words.substr(0, 400);
    EXPECT_EQ(test::PdfPages(t.dir.File(std::string("EACH/") + file)), 1);
  }
}

TEST_F(LetterJobs, EscAtThePauseStillPrintsTheSummary) {
  UseSheetPrinter();
  UpToThePrinter();
  t.device.Press(key::kReturn);
  t.device.PressAtWait(key::kEsc);
  PrintLetters(t.program);
  const LetterSettings letter = Expected();
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + SummarySheet(letter, t.program.criteria, 1));
  EXPECT_EQ(t.program.listBlock, nullptr);
}

TEST_F(LetterJobs, OneLetterStillPausesOnce) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Doe", "OH", "A"}});
  UseSheetPrinter();
  int pauses = 0;
  t.device.OnWait(
      [&](const Screen& s) { pauses += test::FindOnRow(s, 10, "PAUSING TO CONFIRM EVERYTHING O.K.") != 0; });
  UpToThePrinter();
  t.device.Press(key::kReturn);
  t.device.PressAtWait(key::kReturn);
  PrintLetters(t.program);
  EXPECT_EQ(pauses, 1);
  const LetterSettings letter = Expected();
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + SummarySheet(letter, t.program.criteria, 1));
}

// A folder or a page port has no sheet to insert or check: neither pause, for either form;
// each letter still starts a new page.
TEST_F(LetterJobs, NoPausesWhereThereIsNoSheet) {
  int pauses = 0;
  t.device.OnWait([&](const Screen& s) {
    pauses += test::FindOnRow(s, 10, "PAUSING TO CONFIRM EVERYTHING O.K.") != 0;
    pauses += test::FindOnRow(s, 12, "INSERT AND ALIGN NEW PAGE IN PRINTER.") != 0;
  });
  int job = 0;
  for (const char* port : {"dir:PRINTOUT", "pdf:PRINTOUT"}) {
    for (const FormType form : {FormType::Continuous, FormType::SingleSheets}) {
      SCOPED_TRACE(std::string(port) + (form == FormType::Continuous ? " continuous" : " single sheets"));
      t.program.printers.port[0] = PortFor(port, t.dir.path());
      t.device.Press({key::kReturn, key::kReturn, key::kF10});
      if (form == FormType::SingleSheets) {
        t.device.Press({key::kUp, key::kReturn});
        t.device.Type("S");
      }
      t.device.Press({key::kF10, key::kReturn});
      t.device.PressAtWait(key::kReturn);  // where the printout is
      PrintLetters(t.program);
      EXPECT_EQ(pauses, 0);
      EXPECT_EQ(t.device.KeysLeft(), 0u);
      ++job;
      if (port[0] != 'd') continue;
      const LetterSettings letter = Expected(form);
      EXPECT_EQ(t.dir.Read("PRINTOUT/000" + std::to_string(job) + "-letters.prn"),
                LetterFor(letter, Employer("Acme", "Doe")) + LetterFor(letter, Employer("Cobalt", "Roe")) +
                    SummarySheet(letter, t.program.criteria, 2));
    }
  }
}

// Esc, Esc while printing: the letter at hand is finished, and the summary counts what went out.
TEST_F(LetterJobs, ACancelStillPrintsTheSummary) {
  UseSheetPrinter();
  UpToThePrinter();
  t.device.Press(key::kReturn);            // the printer is ready
  t.device.Press({key::kEsc, key::kEsc});  // seen by the walk at the first letter
  t.device.PressAtWait(key::kReturn);      // the pause after it
  PrintLetters(t.program);
  const LetterSettings letter = Expected();
  EXPECT_EQ(Printed(), LetterFor(letter, Employer("Acme", "Doe")) + SummarySheet(letter, t.program.criteria, 1));
  EXPECT_EQ(t.program.listBlock, nullptr);
}

TEST_F(LetterJobs, EscAtEveryStepCleansUp) {
  const std::vector<std::vector<KeyCode>> scripts = {
      {key::kEsc},                                                    // the path entry
      {key::kReturn, key::kEsc},                                      // the pick list
      {key::kReturn, key::kReturn, key::kEsc},                        // the list dialog
      {key::kReturn, key::kReturn, key::kF10, key::kEsc},             // the options
      {key::kReturn, key::kReturn, key::kF10, key::kF10, key::kEsc},  // the ready prompt
  };
  for (const auto& keys : scripts) {
    for (KeyCode k : keys) t.device.Press(k);
    PrintLetters(t.program);
    EXPECT_EQ(t.device.KeysLeft(), 0u) << keys.size();
    EXPECT_EQ(t.program.listBlock, nullptr) << keys.size();
    EXPECT_TRUE(t.program.engine.OpenBlocks().empty()) << keys.size();
    EXPECT_EQ(t.screen().WindowDepth(), 0) << keys.size();
  }
  EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
}

TEST_F(LetterJobs, PathsWithoutLettersAndLettersThatDoNotFit) {
  std::string row9;
  t.device.OnWait([&](const Screen& s) { row9 = s.TextAt(39, 16, 34); });
  t.program.letterDirectory.clear();
  t.device.Type("/proc/\r");  // a directory without letters
  EXPECT_THROW(PrintLetters(t.program), ScriptExhausted);
  EXPECT_EQ(row9, "No letter files found on that path");
  t.program.letterDirectory = t.dir.path() + "/";

  t.dir.Write("COVER.LET", std::string(71, 'w') + "\r\n");
  int warned = 0;
  t.device.OnWait(
      [&](const Screen& s) { warned += test::FindOnRow(s, 13, "than 70 characters.  You must either use the") != 0; });
  t.device.Press({key::kReturn, key::kReturn, key::kReturn});
  PrintLetters(t.program);
  EXPECT_EQ(warned, 1);

  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "line\r\n";
  t.dir.Write("COVER.LET", sixty);  // 60 lines pass the choice, not the page with its heading
  int tooLong = 0;
  t.device.OnWait([&](const Screen& s) {
    tooLong += test::FindOnRow(s, 12, "and salutation, is more than 60 lines long.  You must") != 0;
  });
  t.device.Press({key::kReturn, key::kReturn, key::kF10, key::kF10, key::kReturn, key::kEsc});
  PrintLetters(t.program);
  EXPECT_EQ(tooLong, 1);
  EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
}

// A printer that takes nothing: the job stops at the first letter and says so; no pause, no
// summary sheet.
TEST_F(LetterJobs, AWriteThatFailsStopsTheLetters) {
  t.program.printers.port[0] = PortFor("file:/dev/full", "/");
  std::string shown;
  int pauses = 0;
  t.device.OnWait([&](const Screen& s) {
    pauses += test::FindOnRow(s, 10, "PAUSING TO CONFIRM EVERYTHING O.K.") != 0;
    if (test::FindOnRow(s, 9, "Printing failed:")) shown = s.RowText(10) + "|" + s.RowText(12);
  });
  UpToThePrinter();
  t.device.Press(key::kReturn);
  t.device.PressAtWait(key::kReturn);  // the failure message
  PrintLetters(t.program);
  EXPECT_EQ(pauses, 0);
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
  EXPECT_NE(shown.find("0 bytes were sent"), std::string::npos) << shown;
  EXPECT_EQ(t.program.listBlock, nullptr);
}

TEST_F(LetterJobs, SixtyLinesAreChosenSixtyOneAreNot) {
  std::string lines;
  for (int i = 0; i < 61; ++i) lines += "line\r\n";
  t.dir.Write("COVER.LET", lines);
  int warned = 0;
  t.device.OnWait(
      [&](const Screen& s) { warned += test::FindOnRow(s, 12, "This letter file contains more than 60 lines.") != 0; });
  t.device.Press({key::kReturn, key::kReturn, key::kReturn});
  PrintLetters(t.program);
  EXPECT_EQ(warned, 1);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// A marker that names no field, or is never closed, is refused when the letter is chosen,
// naming the line and the marker; nothing is printed.
TEST_F(LetterJobs, ALetterWithAMarkerThatIsNoFieldIsRefused) {
  struct Case {
    const char* letter;
    const char* line;
    const char* marker;
  };
  const Case cases[] = {
      {"Dear <<FirstName>>,\r\nWe at <<Compny>> and you\r\n",
       "Line 2 names a field this program does not know:", "<<Compny>>"},
      {"Dear <<FirstName,\r\n", "Line 1 holds a field marker not closed with >>:", "<<FirstName,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    t.dir.Write("COVER.LET", c.letter);
    std::string said;
    t.device.OnWait([&](const Screen& s) {
      if (test::FindOnRow(s, 12, c.line)) said = s.RowText(13);
    });
    t.device.Press({key::kReturn, key::kReturn, key::kReturn});  // path, pick, the warning
    PrintLetters(t.program);
    EXPECT_NE(said.find(c.marker), std::string::npos) << said;
    EXPECT_EQ(t.device.KeysLeft(), 0u);
    EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
  }
}

TEST_F(LetterJobs, ALetterThatCannotBeReadIsSaidAndAskedAgain) {
  bool armed = false, said = false;
  t.device.OnWait([&](const Screen& s) {
    if (!armed && test::FindOnRow(s, 3, "COVER.LET")) {
      armed = true;
      t.dos.FailNth(DosOp::Open, 1, dos_error::kAccessDenied);
    }
    said |= test::FindOnRow(s, 11, "The letter could not be read:") != 0 &&
            test::FindOnRow(s, 13, "access was denied") != 0;
  });
  t.device.Press({key::kReturn, key::kReturn, key::kReturn, key::kEsc});  // path, pick, the message, Esc at the path
  PrintLetters(t.program);
  EXPECT_TRUE(said);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// A letter path longer than the options window has room for is shown cut from the left; the
// window's frame stays whole.
TEST_F(LetterJobs, ALongLetterPathStaysInsideTheOptionsWindow) {
  ASSERT_LT(t.dir.path().size(), 60u);
  const std::string folder = std::string(70 - t.dir.path().size() - 2, 'f');  // a 70-character directory
  std::filesystem::create_directory(t.dir.File(folder));
  t.dir.Write(folder + "/COVER.LET", "Thank you.\r\n");
  t.program.letterDirectory = t.dir.File(folder) + "/";
  std::string header;
  bool frameWhole = false;
  t.device.OnWait([&](const Screen& s) {
    if (!test::FindOnRow(s, 5, " Total lines in letter ")) return;
    header = s.RowText(5);
    frameWhole = s.At(76, 5) == s.At(76, 6);
  });
  t.device.Press({key::kReturn, key::kReturn, key::kF10, key::kEsc});  // path, pick, list, leave at the options
  PrintLetters(t.program);
  EXPECT_TRUE(frameWhole) << header;
  EXPECT_NE(header.find(".../COVER.LET = 1"), std::string::npos) << header;
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// The customized-salutation window is shorter than the salutation menu it opens from: the
// menu goes before it is shown, so none of the menu's frame is left below it.
TEST_F(LetterJobs, TheCustomizedSalutationWindowLeavesNoMenuBelowIt) {
  std::vector<Cell> before, during;  // rows 9-12, columns 45-78: below the entry window
  auto below = [](const Screen& s) {
    std::vector<Cell> cells;
    for (int row = 9; row <= 12; ++row)
      for (int col = 45; col <= 78; ++col) cells.push_back(s.At(col, row));
    return cells;
  };
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 2, " Enter Customized Salutation "))
      during = below(s);
    else if (before.empty() && test::FindOnRow(s, 3, " Select Printing Options "))
      before = below(s);
  });
  t.device.Press({key::kReturn, key::kReturn, key::kF10});  // path, pick, list
  t.device.Press(key::kReturn);                             // the salutation menu
  t.device.Type("C");
  t.device.Press({key::kEsc, key::kEsc, key::kEsc});  // the entry, the menu again, the options
  PrintLetters(t.program);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(during.empty()) << "the customized salutation was never asked for";
  EXPECT_TRUE(before == during) << "the options window below the entry window, as it was before the menu";
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_EQ(t.screen().WindowDepth(), 0);
}

// Return at the path entry takes the current directory whole, however long its path is.
TEST(LetterPaths, ReturnTakesACurrentDirectoryTooLongForTheField) {
  test::TempDir dir;
  const std::string home = dir.File(std::string(90, 'd'));
  std::filesystem::create_directory(home);
  dir.Write(std::string(90, 'd') + "/COVER.LET", "Thank you.\r\n");
  HeadlessDevice device;
  Console console{device};
  PosixDos dos{home};
  FixedClock clock{Date{1992, 6, 15}};
  Program program{console, dos, clock};
  SetUpColours(program);
  program.letterDirectory = dos.CurrentDirectory() + "/";  // as at start-up
  MessageWindow window(console.screen(), Rect{4, 7, 77, 18});
  device.Press({key::kReturn, key::kReturn});  // the path as offered, the letter
  LetterSettings letter;
  bool chosen = false;
  EXPECT_NO_THROW(chosen = ChooseLetterFile(program, letter)) << device.LastWaitScreen().RowText(16);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(letter.pathName, dos.CurrentDirectory() + "/COVER.LET");
}

}  // namespace
}  // namespace vx
