// The printer set-up of the ready prompts (S): where printouts go and the paper, changed while
// the program runs, taken by the next job and kept for the next start; and the prompt's rows
// that name where a printout will go.
#include "print/printer_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "print/labels_and_envelopes.h"
#include "print/letters.h"
#include "print/order_form.h"
#include "print/print_control.h"
#include "print/print_help.h"
#include "support/command_output.h"
#include "support/cups_server.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"
#include "ui/printer_choice.h"

namespace vx {
namespace {

constexpr Rect kJobWindow{15, 7, 65, 18};
constexpr int kWhereRow = 8;  // the job window's row 1
constexpr int kKeyRow = 17;   // its row 10

const char* NoVariable(const char*) { return nullptr; }

struct PrinterSetupTest : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    ::setenv("PAPERSIZE", "letter", 1);  // the host's paper, whatever this machine's is
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    SetUpPrinterPorts(t.program, NoVariable);
  }
  void TearDown() override { ::unsetenv("PAPERSIZE"); }
  // The order form printed with `atPrompt` pressed at its ready prompt first, then Return;
  // the screen where the printout is said is left with Return.
  void PrintOrderFormAfter(std::initializer_list<KeyCode> atPrompt) {
    t.device.Press(atPrompt);
    t.device.Press(key::kReturn);
    t.device.PressAtWait(key::kReturn);
    PrintOrderForm(t.program);
  }
  // Backspaces over a prompt's text of `length`, then `text`.
  void Retype(size_t length, const std::string& text) {
    for (size_t i = 0; i < length; ++i) t.device.Press(key::kBackspace);
    t.device.Type(text);
  }
};

TEST_F(PrinterSetupTest, TheReadyPromptNamesWhereThePrintoutGoesAndTheKeyOfTheSetUp) {
  struct Case {
    std::string destination;
    std::string where;  // "" for none: a printer
  };
  const std::string longFolder = "pdf:" + std::string(40, 'x') + "/applications/printouts";
  const Case cases[] = {
      {"pdf:PRINTOUT", "A PDF file into PRINTOUT/"},
      {"pdfeach:letters", "A PDF for each letter into letters/"},
      {"dir:OUT", "A printer file into OUT/"},
      {"file:out.prn", "Into the file out.prn"},
      {"cups:office", "To the print queue office"},
      {"cups:", "To the default print queue"},
      {"pdf:Bewerbungen/Z\xC3\xBCrich", "A PDF file into Bewerbungen/Z\x81rich/"},  // UTF-8 on the disk
      {longFolder, "A PDF file into .../applications/printouts/"},
      {"file:/dev/null", ""},  // a device: a printer, not a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    t.program.printers.port[0] = PortFor(c.destination, t.dir.path());
    MessageWindow window(t.screen(), kJobWindow);
    t.device.Press(key::kEsc);
    EXPECT_FALSE(ConfirmPrinterReady(t.program));
    const Screen& s = t.device.LastWaitScreen();
    EXPECT_EQ(s.RowText(kWhereRow).substr(15, 49).find_first_not_of(' ') == std::string::npos, c.where.empty());
    if (!c.where.empty()) {
      EXPECT_NE(test::FindOnRow(s, kWhereRow, c.where), 0) << s.RowText(kWhereRow);
    }
    EXPECT_NE(test::FindOnRow(s, 10, "Please make sure that the printer is ON"), 0) << "row 3 stays";
    EXPECT_NE(test::FindOnRow(s, 13, "Hit <Return> to begin printing, or <Esc>"), 0);
    EXPECT_NE(test::FindOnRow(s, kKeyRow, "Hit <S> to choose the printer and paper."), 0);
    EXPECT_EQ(s.CursorRow(), 7);
  }
  EXPECT_FALSE(t.dir.Exists("PRINTOUT")) << "naming a folder does not make it";
}

// The PDF folder of LPT1 becomes a PDF for each letter at the letters' ready prompt: the
// letters go there at once, and the next start finds the choice in vocatix.ini.
TEST_F(PrinterSetupTest, SwitchingToAPdfForEachLetterAtTheReadyPromptTakesTheLettersThere) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Doe", "OH", "A"}, {"Cobalt", "Roe", "OH", "A"}});
  t.dir.Write("COVER.LET", "Thank you.\r\n");
  t.program.letterDirectory = t.dir.path() + "/";
  std::string prompt;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 16, "Hit <P> to preview the letters first.")) prompt = s.RowText(kWhereRow);
  });
  t.device.Press({key::kReturn, key::kReturn, key::kF10, key::kF10});  // letter, list, options
  t.device.Type("S");
  t.device.Type("D");
  t.device.Press({key::kDown, key::kReturn});  // a PDF for each letter
  Retype(8, "EACH");                           // the folder offered: PRINTOUT
  t.device.Press({key::kReturn, key::kEsc, key::kReturn});
  t.device.PressAtWait(key::kReturn);  // where the printout is
  PrintLetters(t.program);
  EXPECT_NE(prompt.find("A PDF for each letter into EACH/"), std::string::npos) << prompt;
  EXPECT_TRUE(t.dir.Exists("EACH/Acme_Doe.pdf"));
  EXPECT_TRUE(t.dir.Exists("EACH/Cobalt_Roe.pdf"));
  EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
  EXPECT_NE(t.dir.Read("vocatix.ini").find("[printer]\r\ndestination=pdfeach:EACH\r\n"), std::string::npos);

  test::TestProgram next;  // the next start, in the same directory
  next.dir.Write("vocatix.ini", t.dir.Read("vocatix.ini"));
  SetUpPrinterPorts(next.program, NoVariable);
  ASSERT_TRUE(next.program.printers.port[0]);
  EXPECT_EQ(DestinationText(next.program.printers.port[0].get()), "A PDF for each letter in the folder EACH");
}

// The paper is chosen while the program runs: the next PDF is on it, and label sheets and
// envelopes follow it.
TEST_F(PrinterSetupTest, ThePaperChosenAtTheReadyPromptIsThePaperOfTheNextPdf) {
  PrintOrderFormAfter({'s', 'p', key::kDown, key::kDown, key::kReturn, key::kEsc});  // A4, the third
  const std::string info = test::CommandOutput("pdfinfo '" + t.dir.File("PRINTOUT/0001-order-form.pdf") + "'");
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_EQ(t.program.printers.paper, "a4");
  EXPECT_EQ(t.dir.Read("vocatix.ini"), "[printer]\r\npaper=a4\r\n");

  PrintOrderFormAfter({'S', 'P', key::kHome, key::kReturn, key::kEsc});  // this computer's own again
  const std::string again = test::CommandOutput("pdfinfo '" + t.dir.File("PRINTOUT/0002-order-form.pdf") + "'");
  EXPECT_NE(again.find("(letter)"), std::string::npos) << again;
}

// What the set-up screen says: the destination and paper, and what the next start does with
// them when the environment chose them.
TEST_F(PrinterSetupTest, TheSetUpScreenSaysWhatIsChosenAndWhatTheNextStartTakes) {
  const char* variables[][2] = {{"VOCATIX_LPT1", "dir:OUT"}, {"PAPERSIZE", "a4"}};
  struct Case {
    size_t variables;  // how many of those are set
    const char* destination;
    const char* paper;
    const char* note;
  };
  for (const Case c : {Case{0, "PDF files in the folder PRINTOUT", "Letter (8.5 x 11 in), this computer's own",
                            "A choice is kept for the next start as well."},
                       Case{1, "Printer files in the folder OUT", "Letter (8.5 x 11 in), this computer's own",
                            "At the next start VOCATIX_LPT1 decides again."},
                       Case{2, "Printer files in the folder OUT", "A4 (210 x 297 mm), this computer's own",
                            "At the next start VOCATIX_LPT1 and PAPERSIZE decide again."}}) {
    SCOPED_TRACE(c.note);
    if (c.variables == 2) ::setenv("PAPERSIZE", "a4", 1);  // libpaper reads it itself
    SetUpPrinterPorts(t.program, [&](const char* name) -> const char* {
      for (size_t i = 0; i < c.variables; ++i)
        if (std::string(name) == variables[i][0]) return variables[i][1];
      return nullptr;
    });
    std::string setup;
    t.device.OnWait([&](const Screen& s) {
      if (test::FindOnRow(s, 6, " Printer Set-up ")) setup = s.Dump();
    });
    MessageWindow window(t.screen(), kJobWindow);
    t.device.Press({'s', key::kEsc, key::kEsc});
    EXPECT_FALSE(ConfirmPrinterReady(t.program));
    EXPECT_NE(setup.find(c.destination), std::string::npos) << setup;
    EXPECT_NE(setup.find(c.paper), std::string::npos) << setup;
    EXPECT_NE(setup.find(c.note), std::string::npos) << setup;
  }
  ::setenv("PAPERSIZE", "letter", 1);
}

// Each queue of the print server is offered (as lpstat lists them), the default marked; the
// one chosen takes the next job.
TEST_F(PrinterSetupTest, EachQueueOfThePrintServerIsOfferedAndTheOneChosenTakesTheJob) {
  test::CupsServer cups;
  ASSERT_EQ(cups.Problem(), "");
  ASSERT_TRUE(cups.AddFileQueue("lab", cups.Directory() + "/lab.pdf"));
  ASSERT_TRUE(cups.AddFileQueue("office", cups.Directory() + "/office.pdf"));
  ASSERT_EQ(cups.Admin("lpadmin -d office"), 0);
  const std::string lpstat = test::CommandOutput("lpstat -a");
  std::string offered, receipt;
  t.device.OnWait([&](const Screen& s) {
    const std::string screen = s.Dump();
    if (screen.find(" Print to ") != std::string::npos) offered = screen;
    if (screen.find("took it as job") != std::string::npos) receipt = screen;
  });
  PrintOrderFormAfter({'s', 'd', key::kDown, key::kDown, key::kDown, key::kReturn, key::kEsc});
  for (const char* queue : {"lab", "office"}) EXPECT_NE(lpstat.find(queue), std::string::npos) << lpstat;
  EXPECT_NE(offered.find("The print queue lab "), std::string::npos) << offered;
  EXPECT_NE(offered.find("The print queue office (the default)"), std::string::npos) << offered;
  EXPECT_EQ(t.program.printers.destination[0], "cups:office");
  const size_t at = receipt.find("The queue office took it as job ");
  ASSERT_NE(at, std::string::npos) << receipt;
  EXPECT_TRUE(cups.WaitForJob(std::atoi(receipt.c_str() + at + 32))) << cups.Log();
}

// With the paper set to A4 at the ready prompt, US label sheets are still offered (the last one
// chosen first), and the print queue is told the sheet's own paper.
TEST_F(PrinterSetupTest, OnA4TheUsSheetChosenBeforeIsOfferedAndGoesOutOnLetter) {
  test::CupsServer cups;
  ASSERT_EQ(cups.Problem(), "");
  const std::string out = cups.Directory() + "/labels.pdf";
  ASSERT_TRUE(cups.AddFileQueue("labels", out));
  SetUpPrinterPorts(t.program, [](const char* name) -> const char* {
    return std::string(name) == "VOCATIX_LPT1" ? "cups:labels" : nullptr;
  });
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "Doe", "OH", "A", 0, "1 Main St", "Dayton OH 45402"},
                   {"Cobalt", "Roe", "OH", "A", 0, "2 Elm St", "Akron OH 44308"}});
  t.dir.Write("vocatix.ini", "[labels]\r\nlabel=Avery 5160\r\n");  // bought where Letter is the paper
  std::string sheets;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 3, " Label Sheet ")) sheets = s.Dump();
  });
  t.device.Type("2");                                  // the employers' address labels
  t.device.Press({key::kReturn, key::kF10});           // the advice, the list dialog
  t.device.Press({'s', 'p', key::kDown, key::kDown});  // at the ready prompt: A4
  t.device.Press({key::kReturn, key::kEsc, key::kReturn});
  t.device.Press(key::kReturn);  // the sheet offered first
  t.device.Type("1\r");          // from its first label
  t.device.Type("n");            // no sample
  t.device.PressAtWait(key::kReturn);
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_EQ(t.program.printers.paper, "a4");
  EXPECT_NE(sheets.find("Avery 5160"), std::string::npos) << sheets;
  EXPECT_NE(sheets.find("Avery L7160"), std::string::npos) << "the paper's own next" << sheets;
  const std::string receipt = t.device.LastWaitScreen().Dump();
  const size_t at = receipt.find("The queue labels took it as job ");
  ASSERT_NE(at, std::string::npos) << receipt;
  const int job = std::atoi(receipt.c_str() + at + 32);
  ASSERT_TRUE(cups.WaitForJob(job)) << cups.Log();
  EXPECT_EQ(cups.JobAttribute(job, "media"), "Letter");
}

}  // namespace
}  // namespace vx
