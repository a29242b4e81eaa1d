// Labels and envelopes on a page port: the labels on the cells of a label sheet from the
// chosen first cell on, the envelopes one page each of the envelope's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "print/labels_and_envelopes.h"
#include "printers/envelope_pages.h"
#include "printers/label_products.h"
#include "support/command_output.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "support/pdf_words.h"
#include "support/screen_text.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// The host's paper for one test (libpaper reads PAPERSIZE first).
struct HostPaperAs {
  explicit HostPaperAs(const char* paper) { ::setenv("PAPERSIZE", paper, 1); }
  ~HostPaperAs() { ::unsetenv("PAPERSIZE"); }
};

std::string Firm(size_t i) {
  char name[16];
  std::snprintf(name, sizeof name, "Firm%02zu", i);
  return name;
}

struct LabelPages : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    t.program.printers.port[0] = PortFor("pdf:PRINTOUT", t.dir.path());
  }
  void WriteFirms(size_t count) {
    std::vector<test::Employer> list;
    for (size_t i = 0; i < count; ++i) list.push_back({Firm(i), "Doe", "OH", "A", 0, "1 Main St", "Akron, OH 44301"});
    test::WriteList(t.program, "jobfile1", list);
  }
  // Option `option` of item 5 over the whole list, no sample; the return address Jane Roe's.
  // `choose`: the keys for the sheet or envelope pick list and the first label.
  void PrintOption(char option, const std::function<void()>& choose) {
    t.dir.Write("jobaddr.dat", "Jane Roe\r\n3 Elm Road\r\n");
    t.device.Type(std::string(1, option));
    t.device.Press({key::kReturn, key::kF10});     // the advice, the list dialog
    if (option != '2') t.device.Press(key::kF10);  // the return address as it is
    t.device.Press(key::kReturn);                  // the printer is ready
    choose();
    t.device.Type("n");
    t.device.PressAtWait(key::kReturn);  // where the printout is
    PrintLabelsAndEnvelopes(t.program);
  }
  // The sheet offered first, starting at label 7.
  void FirstSheetFromLabel7() {
    t.device.Press(key::kReturn);
    t.device.Type("7\r");
  }
};

TEST_F(LabelPages, EveryAddressLabelInItsCellFromLabel7OnASecondSheet) {
  struct Case {
    const char* paper;
    const char* part;  // the paper's default product
  };
  int skipped = 0;
  const auto products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  const size_t firms = 30;
  WriteFirms(firms);
  int job = 0;
  for (const Case c : {Case{"letter", "5160"}, Case{"a4", "L7160"}}) {
    SCOPED_TRACE(c.part);
    HostPaperAs paper(c.paper);
    std::filesystem::remove(t.dir.File("vocatix.ini"));  // no sheet chosen before
    t.program.labelPages = {};
    const LabelProduct* product = FindLabelProduct(products, "Avery", c.part);
    ASSERT_TRUE(product);
    const auto cells = product->Cells();
    ASSERT_GT(firms, cells.size() - 6) << "the labels must reach a second sheet";
    PrintOption('2', [&] { FirstSheetFromLabel7(); });
    EXPECT_NE(t.dir.Read("vocatix.ini").find("label=Avery " + std::string(c.part) + "\r\n"), std::string::npos)
        << "the paper's default offered first, and kept";
    char file[32];
    std::snprintf(file, sizeof file, "PRINTOUT/%04d-labels.pdf", ++job);
    const auto words = test::PdfWords(t.dir.File(file));
    for (size_t i = 0; i < firms; ++i) {
      const auto found = words.find(Firm(i));
      ASSERT_NE(found, words.end()) << Firm(i);
      const test::PdfWord& w = found->second;
      const size_t slot = 6 + i;
      EXPECT_EQ(w.page, static_cast<int>(slot / cells.size())) << Firm(i);
      const LabelCell& cell = cells[slot % cells.size()];
      EXPECT_GE(w.left, cell.left) << Firm(i);
      EXPECT_GE(w.top, cell.top) << Firm(i);
      EXPECT_LE(w.right, cell.left + product->width) << Firm(i);
      EXPECT_LE(w.bottom, cell.top + product->height) << Firm(i);
    }
  }
}

// Each alignment sample is a PDF of its own, whole before the next question: one sheet, the
// sample label in the first cell to use.
TEST_F(LabelPages, EachSampleIsAFinishedJobBeforeTheNextQuestion) {
  WriteFirms(1);
  HostPaperAs paper("letter");
  int skipped = 0;
  const auto products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  const LabelProduct* product = FindLabelProduct(products, "Avery", "5160");
  ASSERT_TRUE(product);
  const LabelCell seventh = product->Cells()[6];
  std::vector<std::string> samples;  // at each "another sample?": the newest sample's words
  std::vector<std::string> shownWhere;
  t.device.OnWait([&](const Screen& s) {
    const std::string screen = s.Dump();
    for (const char* file : {"0002-sample.pdf", "0003-sample.pdf", "0001-labels.pdf"})
      if (screen.find(std::string("The printout is in PRINTOUT/") + file + ".") != std::string::npos)
        shownWhere.push_back(file);
    if (screen.find("Print another sample to test alignment?") == std::string::npos) return;
    const std::string pdf = t.dir.File("PRINTOUT/000" + std::to_string(samples.size() + 2) + "-sample.pdf");
    const auto words = test::PdfWords(pdf);
    const auto found = words.find("Sample-Label");
    if (found == words.end()) {
      samples.push_back("none in " + pdf);
      return;
    }
    const test::PdfWord& w = found->second;
    const bool inCell = w.page == 0 && w.left >= seventh.left && w.top >= seventh.top &&
                        w.right <= seventh.left + product->width && w.bottom <= seventh.top + product->height;
    samples.push_back(inCell ? "in the 7th cell" : "outside the 7th cell");
  });
  t.device.Type("2");
  t.device.Press({key::kReturn, key::kF10, key::kReturn});
  FirstSheetFromLabel7();
  t.device.Type("y\ry\rn");            // each sample's place seen
  t.device.PressAtWait(key::kReturn);  // and the run's
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_EQ(samples, std::vector<std::string>(2, "in the 7th cell"));
  EXPECT_EQ(shownWhere, (std::vector<std::string>{"0002-sample.pdf", "0003-sample.pdf", "0001-labels.pdf"}));
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_EQ(test::PdfPages(t.dir.File("PRINTOUT/0003-sample.pdf")), 1);
  EXPECT_TRUE(test::PdfWords(t.dir.File("PRINTOUT/0001-labels.pdf")).count("Firm00")) << "then the run";
}

// A label that does not fit its cell even at the smallest size is cut at the cell's edge, and
// the end of the run says how many were.
TEST_F(LabelPages, LabelsTooBigForTheirCellsAreCountedAtTheEnd) {
  HostPaperAs paper("letter");
  t.dir.Write("vocatix.ini", "[labels]\r\nlabel=Avery 5167\r\n");  // half-inch return labels: no room for 5 lines
  t.dir.Write("jobaddr.dat", "Jane Roe\r\n3 Elm Road\r\nSpringfield\r\nOH 43999\r\nUSA\r\n");
  std::string said;
  t.device.OnWait([&](const Screen& s) {
    if (s.Dump().find("did not fit") != std::string::npos) said = s.Dump();
  });
  t.device.Type("1");
  t.device.Press({key::kF10, key::kReturn});     // the return address as it is, the printer is ready
  t.device.Press({key::kReturn, key::kReturn});  // Avery 5167, offered first; from label 1
  t.device.Type("n2\r");                         // no sample, two labels
  t.device.PressAtWait(key::kReturn);            // where the printout is
  t.device.PressAtWait(key::kReturn);            // the count seen
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_NE(said.find("2 labels did not fit their cells:"), std::string::npos) << said;
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// Employers without a postal address (both address lines blank): a page port leaves their
// labels and envelopes out, a raw port keeps the pin-feed stream as it always was; either way
// the end of the run says how many there were, and none of them is recorded as mailed.
TEST_F(LabelPages, EmployersWithoutAnAddressAreCountedAndNotRecorded) {
  struct Case {
    const char* port;
    char option;
    const char* said;  // the run's last screen, row 11
  };
  const Case cases[] = {
      {"pdf:PRINTOUT", '2', "their labels were left out,"},
      {"pdf:PRINTOUT", '4', "their envelopes were left out,"},
      {"dir:PRINTOUT", '2', "their labels printed with a name alone,"},
      {"dir:PRINTOUT", '4', "their envelopes printed with a name alone,"},
  };
  HostPaperAs paper("letter");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " option " + c.option);
    test::TestProgram t;
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    t.program.printers.port[0] = PortFor(c.port, t.dir.path());
    test::WriteList(t.program, "jobfile1",
                    {{"Acme", "Doe", "OH", "A", 0, "1 Main St", "Akron, OH 44301"},
                     {"Baker", "Lee", "OH", "A"},
                     {"Cobalt", "Roe", "OH", "A", 0, "   ", ""}});
    t.dir.Write("jobaddr.dat", "Jane Roe\r\n3 Elm Road\r\n");
    t.device.Type(std::string(1, c.option));
    t.device.Press({key::kReturn, key::kF10});       // the advice, the list dialog
    if (c.option == '4') t.device.Press(key::kF10);  // the return address
    t.device.Press(key::kReturn);                    // the printer is ready
    if (c.port[0] == 'p' && c.option == '2') t.device.Press({key::kReturn, key::kReturn});  // the sheet, label 1
    if (c.port[0] == 'p' && c.option == '4') t.device.Press(key::kReturn);                  // the envelope
    t.device.Type("n");
    t.device.PressAtWait(key::kReturn);  // where the printout is
    t.device.PressAtWait(key::kReturn);  // the count
    PrintLabelsAndEnvelopes(t.program);
    const Screen& s = t.device.LastWaitScreen();
    EXPECT_NE(test::FindOnRow(s, 10, "2 employers have no postal address:"), 0) << s.Dump();
    EXPECT_NE(test::FindOnRow(s, 11, c.said), 0) << s.Dump();
    EXPECT_NE(test::FindOnRow(s, 12, "and they are not recorded as mailed."), 0) << s.Dump();
    EXPECT_EQ(t.device.KeysLeft(), 0u);
    const std::string mailed = t.dir.Read("mailings.csv");
    EXPECT_NE(mailed.find(",Acme,"), std::string::npos) << mailed;
    EXPECT_EQ(mailed.find(",Baker,"), std::string::npos) << mailed;
    EXPECT_EQ(mailed.find(",Cobalt,"), std::string::npos) << mailed;
    const char* kind = c.option == '4' ? "envelopes" : "labels";
    if (c.port[0] == 'p') {
      const auto words = test::PdfWords(t.dir.File(std::string("PRINTOUT/0001-") + kind + ".pdf"));
      EXPECT_EQ(words.count("Acme"), 1u);
      EXPECT_EQ(words.count("Baker") + words.count("Cobalt"), 0u) << "left out";
    } else {
      const std::string printed = t.dir.Read(std::string("PRINTOUT/0001-") + kind + ".prn");
      for (const char* company : {"Acme", "Baker", "Cobalt"})
        EXPECT_NE(printed.find(company), std::string::npos) << company << ": the stream keeps every employer";
    }
  }
}

// On a sheet or an envelope page an empty company line is closed up: the address follows the
// name directly (a pin-feed label keeps the line, as its lines are counted).
TEST_F(LabelPages, AnEmptyCompanyLineIsClosedUp) {
  HostPaperAs paper("letter");
  test::WriteList(t.program, "jobfile1", {{"", "Doe", "OH", "A", 0, "1 Main St", "Akron, OH 44301"}});
  for (const char option : {'2', '4'}) {
    SCOPED_TRACE(option);
    PrintOption(option, [&] {
      t.device.Press(key::kReturn);                     // the sheet or the envelope offered first
      if (option == '2') t.device.Press(key::kReturn);  // from label 1
    });
    const auto words =
        test::PdfWords(t.dir.File(option == '2' ? "PRINTOUT/0001-labels.pdf" : "PRINTOUT/0002-envelopes.pdf"));
    ASSERT_TRUE(words.count("Doe") && words.count("Main") && words.count("Akron,"));
    const double pitch = words.at("Akron,").top - words.at("Main").top;
    EXPECT_GT(pitch, 0);
    EXPECT_NEAR(words.at("Main").top - words.at("Doe").top, pitch, 0.5) << "no empty line between name and address";
  }
}

// Page sizes as pdfinfo gives them: "Page    2 size: 623.622 x 311.811 pts".
std::vector<std::pair<double, double>> PageSizes(const std::string& pdf) {
  const std::string info = test::CommandOutput("pdfinfo -f 1 -l 999 '" + pdf + "'");
  std::vector<std::pair<double, double>> sizes;
  for (size_t at = 0; (at = info.find("size:", at)) != std::string::npos; ++at) {
    double width = 0, height = 0;
    if (std::sscanf(info.c_str() + at, "size: %lf x %lf", &width, &height) == 2) sizes.push_back({width, height});
  }
  return sizes;
}

TEST_F(LabelPages, EnvelopesOnePageEachOfTheChosenSizeWithBothBlocksOnIt) {
  WriteFirms(2);
  HostPaperAs paper("letter");
  // #10 offered first on Letter; DL the next, then offered first: C6 is three down from it.
  PrintOption('4', [&] { t.device.Press(key::kReturn); });
  PrintOption('4', [&] { t.device.Press({key::kDown, key::kReturn}); });
  PrintOption('4', [&] { t.device.Press({key::kDown, key::kDown, key::kDown, key::kReturn}); });
  EXPECT_NE(t.dir.Read("vocatix.ini").find("envelope=EnvC6\r\n"), std::string::npos) << t.dir.Read("vocatix.ini");
  const EnvelopeSize* expected[] = {&EnvelopeSizes()[0], &EnvelopeSizes()[1], &EnvelopeSizes()[3]};
  for (int job = 1; job <= 3; ++job) {
    SCOPED_TRACE(job);
    const EnvelopeSize& size = *expected[job - 1];
    const std::string pdf = t.dir.File("PRINTOUT/000" + std::to_string(job) + "-envelopes.pdf");
    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u) << "one page an envelope";
    for (const auto& [width, height] : sizes) {
      EXPECT_NEAR(width, size.width, 0.5);
      EXPECT_NEAR(height, size.height, 0.5);
    }
    const auto words = test::PdfWords(pdf);
    for (const char* word : {"Jane", "Elm", "Firm00", "Firm01"}) {
      ASSERT_EQ(words.count(word), 1u) << word;
      const test::PdfWord& w = words.at(word);
      EXPECT_GE(w.left, 0) << word;
      EXPECT_GE(w.top, 0) << word;
      EXPECT_LE(w.right, size.width) << word;
      EXPECT_LE(w.bottom, size.height) << word;
    }
    EXPECT_LT(words.at("Elm").bottom, size.height / 2) << "the return address at the top";
    EXPECT_LT(words.at("Elm").right, size.width / 2) << "and at the left";
    EXPECT_GT(words.at("Firm01").top, size.height / 2) << "the address below the centre";
    EXPECT_EQ(words.at("Firm00").page, 0);
    EXPECT_EQ(words.at("Firm01").page, 1);
  }
}

}  // namespace
}  // namespace vx
