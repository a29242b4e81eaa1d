// The program's printer ports and paper: the environment first, then the printer set-up's
// choice kept in vocatix.ini, then the defaults; a new choice holds at once and is kept.
#include "ui/printer_choice.h"

#include <gtest/gtest.h>

#include <map>

#include "support/test_program.h"

namespace vx {
namespace {

using Variables = std::map<std::string, std::string>;

void StartWith(Program& program, const Variables& variables) {
  SetUpPrinterPorts(program, [&](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  });
}

TEST(PrinterChoice, TheEnvironmentFirstThenTheKeptChoiceThenTheDefaults) {
  const std::string kept = "[printer]\r\ndestination=pdfeach:Bewerbungen/Z\xC3\xBCrich\r\npaper=a4\r\n";
  struct Case {
    const char* what;
    std::string file;
    Variables variables;
    PortKind kind;
    std::string place;
    std::string paper;
    std::vector<std::string> setByEnvironment;
  };
  const Case cases[] = {
      {"nothing chosen", "", {}, PortKind::PdfFolder, "PRINTOUT", "", {}},
      {"the kept choice", kept, {}, PortKind::PdfEach, "Bewerbungen/Z\xC3\xBCrich", "a4", {}},
      {"VOCATIX_LPT1 rules", kept, {{"VOCATIX_LPT1", "dir:OUT"}}, PortKind::Folder, "OUT", "a4", {"VOCATIX_LPT1"}},
      {"PAPERSIZE rules",
       kept,
       {{"PAPERSIZE", "letter"}},
       PortKind::PdfEach,
       "Bewerbungen/Z\xC3\xBCrich",
       "",
       {"PAPERSIZE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram t;
    if (!c.file.empty()) t.dir.Write("vocatix.ini", c.file);
    StartWith(t.program, c.variables);
    ASSERT_TRUE(t.program.printers.port[0]);
    EXPECT_EQ(t.program.printers.port[0]->Kind(), c.kind);
    EXPECT_EQ(t.program.printers.port[0]->Place(), c.place);
    EXPECT_EQ(t.program.printers.paper, c.paper);
    EXPECT_EQ(t.program.printers.setByEnvironment, c.setByEnvironment);
    EXPECT_FALSE(t.program.printers.port[1]);
  }
}

TEST(PrinterChoice, AKeptDestinationNotUnderstoodIsAPrinterWithAnError) {
  test::TestProgram t;
  t.dir.Write("vocatix.ini", "[printer]\r\ndestination=lpt9\r\n");
  StartWith(t.program, {});
  ASSERT_TRUE(t.program.printers.port[0]);
  EXPECT_TRUE(t.program.printers.port[0]->Status() & printer_status::kIoError);
}

// A choice holds from the next job on, for every port the environment made too, and is kept.
TEST(PrinterChoice, AChoiceHoldsAtOnceAndIsKept) {
  test::TestProgram t;
  t.dir.Write("vocatix.ini", "; my printers\r\n");
  StartWith(t.program, {{"VOCATIX_LPT2", "cups:office"}});
  ASSERT_EQ(KeepPrinterDestination(t.program, "file:out.prn"), "");
  ASSERT_EQ(KeepPaper(t.program, "a5"), "");
  EXPECT_EQ(t.program.printers.port[0]->Kind(), PortKind::File);
  EXPECT_EQ(t.program.printers.port[0]->Place(), "out.prn");
  EXPECT_EQ(t.program.printers.port[1]->Place(), "office") << "LPT2 made again on the new paper";
  EXPECT_EQ(t.dir.Read("vocatix.ini"), "; my printers\r\n[printer]\r\ndestination=file:out.prn\r\npaper=a5\r\n");

  test::TestProgram next;
  next.dir.Write("vocatix.ini", t.dir.Read("vocatix.ini"));
  StartWith(next.program, {});
  EXPECT_EQ(next.program.printers.port[0]->Place(), "out.prn");
  EXPECT_EQ(next.program.printers.paper, "a5");

  t.dos.FailFrom(DosOp::Create, 1, dos_error::kAccessDenied);
  EXPECT_NE(KeepPrinterDestination(t.program, "pdf:ELSEWHERE"), "") << "not kept";
  EXPECT_EQ(t.program.printers.port[0]->Place(), "ELSEWHERE") << "but it holds for this run";
}

// The paper chosen while VOCATIX_LPT1 chose the port: the file keeps the paper alone, so that
// the next start without the variable is not sent to the port the environment named.
TEST(PrinterChoice, OnlyTheChoiceMadeIsKept) {
  test::TestProgram t;
  StartWith(t.program, {{"VOCATIX_LPT1", "cups:office"}});
  ASSERT_EQ(KeepPaper(t.program, "a4"), "");
  EXPECT_EQ(t.dir.Read("vocatix.ini"), "[printer]\r\npaper=a4\r\n");
  EXPECT_EQ(t.program.printers.port[0]->Place(), "office");
}

}  // namespace
}  // namespace vx
