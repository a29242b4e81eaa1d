// Printing to CUPS queues of a real scheduler started for the test: a submitted employer list
// arrives as a PDF of the printout, queues that cannot take jobs are not ready, and a queue
// that goes away before the job ends is a failure with the scheduler's reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/cp437.h"
#include "print/employer_list_printout.h"
#include "print/labels_and_envelopes.h"
#include "print/print_control.h"
#include "support/command_output.h"
#include "support/cups_server.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "support/pdf_words.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// The lines that carry text, trailing blanks dropped: what a PDF's text and the printout share
// (form feeds and blank lines become positions on the page).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\f')) line.pop_back();
    if (!line.empty() && line.front() == '\f') line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A printout's bytes as text: CR LF and form feeds end lines, the rest from CP437.
std::string PrintoutText(const std::string& bytes) {
  std::string text, line;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n' || c == '\x0C') {
      text += Cp437ToUtf8(line) + "\n";
      line.clear();
    } else {
      line += c;
    }
  }
  return text + Cp437ToUtf8(line);
}

struct CupsPrinting : ::testing::Test {
  test::CupsServer cups;
  test::TestProgram t;
  void SetUp() override {
    ASSERT_EQ(cups.Problem(), "");
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    std::vector<test::Employer> list;
    for (int i = 0; i < 8; ++i)
      list.push_back({"Company " + std::string(1, static_cast<char>('A' + i)), "M\x81ller", "OH", "A"});
    test::WriteList(t.program, "jobfile1", list);
  }
  // Prints the whole shipped list on LPT1 = `destination`; the screen of the last key wait.
  std::string PrintList(const std::string& destination) {
    t.program.printers.port[0] = PortFor(destination, t.dir.path());
    t.device.Press({key::kF10, key::kReturn});
    t.device.PressAtWait(key::kReturn);
    PrintEmployerList(t.program);
    return t.device.LastWaitScreen().Dump();
  }
};

TEST_F(CupsPrinting, TheDefaultQueueGetsAPdfOfTheEmployerList) {
  const std::string out = cups.Directory() + "/office.pdf";
  ASSERT_TRUE(cups.AddFileQueue("office", out));
  ASSERT_EQ(cups.Admin("lpadmin -d office"), 0);

  PrintList("dir:PRINTOUT");
  const std::string printout = PrintoutText(t.dir.Read("PRINTOUT/0001-list.prn"));
  ASSERT_FALSE(printout.empty());

  const std::string receipt = PrintList("cups:");
  const size_t at = receipt.find("The queue office took it as job ");
  ASSERT_NE(at, std::string::npos) << receipt;
  EXPECT_NE(receipt.find("Hit <Return> to continue"), std::string::npos) << receipt;
  const int job = std::atoi(receipt.c_str() + at + 32);
  std::string title;
  ASSERT_TRUE(cups.WaitForJob(job, &title)) << "job " << job << "\n" << cups.Log();
  EXPECT_EQ(title, "VOCATIX employer list");

  std::ifstream file(out, std::ios::binary);
  std::string head(5, '\0');
  file.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(TextLines(test::CommandOutput("pdftotext -layout '" + out + "' -")), TextLines(printout));
}

TEST_F(CupsPrinting, AQueueThatCannotTakeJobsIsNoPrinter) {
  const std::string out = cups.Directory() + "/never.pdf";
  ASSERT_TRUE(cups.AddFileQueue("stopped", out));
  ASSERT_TRUE(cups.AddFileQueue("closed", out));
  ASSERT_EQ(cups.Admin("cupsdisable stopped"), 0);
  ASSERT_EQ(cups.Admin("cupsreject closed"), 0);
  for (const char* queue : {"stopped", "closed", "missing"}) {
    SCOPED_TRACE(queue);
    t.program.printers.port[0] = PortFor(std::string("cups:") + queue, t.dir.path());
    EXPECT_EQ(FindPrinter(t.program), "");
    t.device.Press({key::kF10, key::kReturn});
    t.device.PressAtWait(key::kEsc);
    PrintEmployerList(t.program);
    EXPECT_NE(t.device.LastWaitScreen().Dump().find("A printer could not be found on your system."), std::string::npos)
        << t.device.LastWaitScreen().Dump();
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CupsPrinting, AQueueGoneBeforeTheJobEndsIsAFailureWithTheSchedulersReason) {
  ASSERT_TRUE(cups.AddFileQueue("brief", cups.Directory() + "/brief.pdf"));
  t.program.printers.port[0] = PortFor("cups:brief", t.dir.path());
  // The job is suspended at its first record; the queue is deleted while it waits.
  t.device.OnWait([&](const Screen& screen) {
    if (screen.Dump().find("Printing has been suspended.") != std::string::npos) cups.Admin("lpadmin -x brief");
  });
  t.device.Press({key::kF10, key::kReturn, key::kEsc});
  t.device.PressAtWait(key::kReturn);  // resume
  t.device.PressAtWait(key::kReturn);  // leave the failure
  PrintEmployerList(t.program);
  const std::string screen = t.device.LastWaitScreen().Dump();
  EXPECT_NE(screen.find("Printing failed:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("The printer or class does not exist."), std::string::npos) << screen;
  EXPECT_NE(screen.find("0 bytes were sent before it stopped."), std::string::npos) << screen;
}

TEST_F(CupsPrinting, AnEnvelopeJobCarriesTheEnvelopesMediaName) {
  std::vector<test::Employer> list;  // an envelope needs an address to go on
  for (int i = 0; i < 8; ++i)
    list.push_back(
        {"Company " + std::string(1, static_cast<char>('A' + i)), "Lee", "OH", "A", 0, "1 Main St", "Akron"});
  test::WriteList(t.program, "jobfile1", list);
  const std::string out = cups.Directory() + "/envelopes.pdf";
  ASSERT_TRUE(cups.AddFileQueue("envelopes", out));
  t.program.printers.port[0] = PortFor("cups:envelopes", t.dir.path());
  t.dir.Write("vocatix.ini", "[labels]\r\nenvelope=EnvDL\r\n");  // the last choice
  ::setenv("PAPERSIZE", "letter", 1);                            // where #10, not DL, is the default
  t.device.Type("4");
  // The advice, the list dialog, the return address as it is, the printer is ready.
  t.device.Press({key::kReturn, key::kF10, key::kF10, key::kReturn});
  t.device.Press(key::kReturn);        // DL, offered first
  t.device.Type("n");                  // no sample
  t.device.PressAtWait(key::kReturn);  // the receipt
  PrintLabelsAndEnvelopes(t.program);
  const std::string receipt = t.device.LastWaitScreen().Dump();
  const size_t at = receipt.find("The queue envelopes took it as job ");
  ASSERT_NE(at, std::string::npos) << receipt;
  const int job = std::atoi(receipt.c_str() + at + 35);
  ASSERT_TRUE(cups.WaitForJob(job)) << "job " << job << "\n" << cups.Log();
  EXPECT_EQ(cups.JobAttribute(job, "media"), "EnvDL");
  EXPECT_EQ(test::PdfPages(out), 8) << "an envelope a page";
  ::unsetenv("PAPERSIZE");
}

}  // namespace
}  // namespace vx
