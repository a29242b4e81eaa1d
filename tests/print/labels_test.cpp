// Labels and envelopes: the printed forms byte for byte (built here from the rules), the job's
// steps, and jobaddr.dat.
#include <gtest/gtest.h>

#include "print/labels_and_envelopes.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "support/screen_text.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// Each line, an empty one included, gets its own CRLF ending, so Lines({"a", ""}) is "a\r\n\r\n".
// The expected forms below are built this way.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Company and both address lines are fixed, so cases differ only in salutation, names and title.
EmployerRecord Person(const char* salutation, const char* first, const char* last, const char* title) {
  EmployerRecord r;
  r.Salutation = salutation;
  r.FirstName = first;
  r.LastName = last;
  r.Title = title;
  r.Company = "Acme Tools";
  r.Address1 = "12 Main Street";
  r.Address2 = "Columbus, OH 43215";
  return r;
}

// An address label always has six lines. Empty lines are dropped from the top block and made up as
// blank lines at the end. An empty last name drops the whole name line, even with a first name
// given. An empty first name leaves a double space after the salutation. A return label keeps an
// empty middle line where it stands and gets one blank line added as the sixth.
TEST(LabelForms, AddressLabelsMakeUpMissingLinesAtTheBottom) {
  struct Case {
    const char* what;
    EmployerRecord employer;
    std::string printed;
  };
  const Case cases[] = {
      {"everything", Person("Mr", "John", "Doe", "Recruiter"),
       Lines({"Mr. John Doe", "Recruiter", "Acme Tools", "12 Main Street", "Columbus, OH 43215", ""})},
      {"an empty title", Person("Mr", "John", "Doe", ""),
       Lines({"Mr. John Doe", "Acme Tools", "12 Main Street", "Columbus, OH 43215", "", ""})},
      {"empty last name and title", Person("Mr", "John", "", ""),
       Lines({"Acme Tools", "12 Main Street", "Columbus, OH 43215", "", "", ""})},
      {"an empty first name", Person("Ms", "", "Roe", "Dean"),
       Lines({"Ms.  Roe", "Dean", "Acme Tools", "12 Main Street", "Columbus, OH 43215", ""})},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressLabel(c.employer), c.printed) << c.what;
  EXPECT_EQ(ReturnLabel({"a", "b", "", "d", "e"}), Lines({"a", "b", "", "d", "e", ""}));
}

// An envelope is 42 CRLF-ended lines with no form feed. The return lines each get one leading
// space. The employer block starts at the tenth line, indented 37 spaces. A middle initial prints
// with its own period between first and last name.
TEST(LabelForms, TheEnvelopeSample) {
  EmployerRecord sample = Person("Mr", "John", "Doe", "Sample Address: Alignment Test");
  sample.MiddleInitial = "A";
  sample.Company = sample.Address1 = sample.Address2 = "Sample Address: Alignment Test";
  const std::string envelope = Envelope({"Jane Roe", "", "3 Elm Road", "Springfield", ""}, sample);
  std::vector<std::string> lines;
  // This split requires every line, the last one included, to end in CRLF. A trailing unterminated
  // piece fails the ASSERT.
  for (size_t at = 0; at < envelope.size();) {
    const size_t end = envelope.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(envelope.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], " Jane Roe");
  EXPECT_EQ(lines[1], " ") << "an empty return line: the leading space alone";
  EXPECT_EQ(lines[2], " 3 Elm Road");
  for (int i = 5; i < 9; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "") << "line " << i + 1;
  EXPECT_EQ(lines[9], std::string(37, ' ') + "Mr. John A. Doe");
  // Title, company and both address lines all hold the sample text, so the four lines after the
  // name line are the same.
  for (int i = 10; i < 14; ++i)
    EXPECT_EQ(lines[static_cast<size_t>(i)], std::string(37, ' ') + "Sample Address: Alignment Test");
  for (int i = 14; i < 42; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "") << "line " << i + 1;
  // Last name and title are empty, so the name and title lines are empty and carry no indent. The
  // three CRLFs come from those two empty lines plus the one before them, and they run straight
  // into the indented company.
  EmployerRecord untitled = Person("Mr", "John", "", "");
  const std::string plain = Envelope({}, untitled);
  EXPECT_NE(plain.find("\r\n\r\n\r\n" + std::string(37, ' ') + "Acme Tools"), std::string::npos)
      << "empty name and title lines carry no indent";
  EXPECT_EQ(plain.find('\x0C'), std::string::npos) << "no form feed";
}

// The list has three employers. Baker's fifth field is 1, and CombinedLabels expects Baker's
// labels to be absent.
struct Labels : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    // A "dir:" port writes raw .prn files, numbered per job, into PRINTOUT under the test folder.
    t.program.printers.port[0] = PortFor("dir:PRINTOUT", t.dir.path());
    test::WriteList(t.program, "jobfile1",
                    {{"Acme", "Doe", "OH", "A", 0, kStreet, kCity},
                     {"Baker", "Lee", "OH", "A", 1, kStreet, kCity},
                     {"Cobalt", "Roe", "OH", "A", 0, kStreet, kCity}});
  }
  static constexpr const char* kStreet = "12 Main Street";
  static constexpr const char* kCity = "Columbus, OH 43215";
  std::string Printed(const std::string& file) { return t.dir.Read("PRINTOUT/" + file); }
  // ClearEmployer comes first so that fields not set here match a record read back from the list.
  // The first name is emptied because the list entries carry only a last name.
  EmployerRecord Employer(const char* company, const char* last) {
    EmployerRecord r;
    ClearEmployer(r);
    r.Company = company;
    r.LastName = last;
    r.FirstName = "";
    r.Address1 = kStreet;
    r.Address2 = kCity;
    return r;
  }
};

// Option 3 prints, for each employer not locked, a return label followed by its address label. The
// one sample is a return label alone, 6 lines. Acme and Cobalt then give 4 labels of 6 lines each,
// 24 lines in all.
TEST_F(Labels, CombinedLabelsForTwoEmployersLockedOnesLeftOut) {
  t.device.Type("3");            // the option
  t.device.Press(key::kReturn);  // the advice
  t.device.Press(key::kF10);     // the list dialog as it opens
  t.device.Type("Jane Roe");     // return address line 1
  t.device.Press(key::kF10);
  t.device.Press(key::kReturn);        // the printer is ready
  t.device.Type("yn");                 // one sample, then the run
  t.device.PressAtWait(key::kReturn);  // where the printout is
  // The hook is set before the run starts, and it checks row 10 at every wait.
  bool shownWhere = false;
  t.device.OnWait([&](const Screen& s) {
    shownWhere = shownWhere || test::FindOnRow(s, 10, "The printout is in PRINTOUT/0001-labels.prn.") != 0;
  });
  PrintLabelsAndEnvelopes(t.program);
  const ReturnAddress jane{"Jane Roe", "", "", "", ""};
  const std::string expected = ReturnLabel(jane) + ReturnLabel(jane) + AddressLabel(Employer("Acme", "Doe")) +
                               ReturnLabel(jane) + AddressLabel(Employer("Cobalt", "Roe"));
  EXPECT_EQ(Printed("0001-labels.prn"), expected) << "a sample, then 24 lines";
  EXPECT_EQ(t.dir.Read("jobaddr.dat"), "Jane Roe\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(t.program.listBlock, nullptr);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_TRUE(shownWhere) << "the file the labels went to is named";
}

// Option 1 is return labels. The steps are F10 to accept the address, Return for the printer, n
// for no sample, then Return with the count empty, which means 0.
TEST_F(Labels, NoReturnLabelsMakeNoFile) {
  t.device.Type("1");
  t.device.Press({key::kF10, key::kReturn});
  t.device.Type("n");
  t.device.Press(key::kReturn);  // the number of labels left empty: 0
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_FALSE(t.dir.Exists("PRINTOUT/0001-labels.prn")) << "a job that printed nothing makes no file";
  // With no file made, there is no "where the printout is" wait, so every queued key is used up by
  // the prompts before it.
  EXPECT_EQ(t.device.KeysLeft(), 0u) << "and says nothing about one";
}

// Esc at the count throws away the typed 5. The test expects PRINTOUT/0001-labels.prn to be empty.
TEST_F(Labels, EscAtTheNumberOfReturnLabelsPrintsNone) {
  t.dir.Write("jobaddr.dat", "Jane Roe\r\n");
  t.device.Type("1");
  t.device.Press({key::kF10, key::kReturn});
  t.device.Type("n5");
  t.device.Press(key::kEsc);
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_EQ(Printed("0001-labels.prn"), "") << "the typed 5 is not taken";
}

// Both y and Y print a sample. x takes no action. Esc then ends the job, and Return acknowledges
// where the printout is.
TEST_F(Labels, SamplesAgainUntilNAndEscEndsTheJob) {
  t.dir.Write("jobaddr.dat", "Jane Roe\r\n");
  t.device.Type("2");
  t.device.Press({key::kReturn, key::kF10, key::kReturn});
  t.device.Type("yYx");
  t.device.Press({key::kEsc, key::kReturn});
  PrintLabelsAndEnvelopes(t.program);
  ReturnAddress sample;
  // Each sample line has two spaces after "is".
  for (int i = 0; i < 5; ++i)
    sample[static_cast<size_t>(i)] = "This is  Line " + std::to_string(i + 1) + " of Sample-Label";
  EXPECT_EQ(Printed("0001-labels.prn"), ReturnLabel(sample) + ReturnLabel(sample)) << "two samples, nothing more";
  EXPECT_EQ(t.dir.Read("jobaddr.dat"), "Jane Roe\r\n") << "option 2 neither reads nor writes it";
  EXPECT_EQ(t.program.listBlock, nullptr);
}

TEST_F(Labels, EscLeavesAtTheMenuAndAtTheAdvice) {
  t.device.Press(key::kEsc);
  PrintLabelsAndEnvelopes(t.program);
  t.device.Type("4");
  t.device.Press(key::kEsc);
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_FALSE(t.dir.Exists("PRINTOUT"));
  EXPECT_EQ(t.screen().WindowDepth(), 0);
}

// Five labels are asked for. The two Escs at the first label end the run, but the label already
// started is still printed, so one label is in the file.
TEST_F(Labels, SuspendingReturnLabels) {
  t.dir.Write("jobaddr.dat", "Jane Roe\r\n");
  t.device.Type("1");
  t.device.Press({key::kF10, key::kReturn});
  t.device.Type("n5\r");
  t.device.Press({key::kEsc, key::kEsc});  // at the first label: it is still printed
  t.device.PressAtWait(key::kReturn);      // where the printout is
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_EQ(Printed("0001-labels.prn"), ReturnLabel({"Jane Roe", "", "", "", ""}));
}

// The address is read as five lines. A line is cut to 31 characters. LF alone ends a line. Ctrl-Z
// ends the file, so "Three" is lost. Text given as UTF-8 becomes one byte per character, a plain
// form, or '?'. Bytes already in the screen's code page are kept.
TEST_F(Labels, TheReturnAddressFile) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nothing: absent
    ReturnAddress read;
  };
  const std::string forty(40, 'x');
  const Case cases[] = {
      {"absent", std::nullopt, {}},
      {"two lines", "One\r\nTwo\r\n", {"One", "Two", "", "", ""}},
      {"a long line", forty + "\r\n", {forty.substr(0, 31), "", "", "", ""}},
      {"LF only, Ctrl-Z", "One\nTwo\n\x1AThree\n", {"One", "Two", "", "", ""}},
      {"UTF-8",
       "Caf\xC3\xA9 \xE2\x82\xAC \xD0\x96\n",
       {"Caf\x82 EUR ?", "", "", "", ""}},  // € has a plain form, Ж none
      {"CP437 as it is", "Caf\x82\r\n", {"Caf\x82", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is removed first so the "absent" case really has no file, and so an earlier case's
    // save does not carry over.
    std::remove(t.dir.File("jobaddr.dat").c_str());
    if (c.file) t.dir.Write("jobaddr.dat", *c.file);
    EXPECT_EQ(ReadReturnAddress(t.program), c.read);
    // Esc on the screen saves the lines as they stand (and ends the job).
    t.device.Type("1");
    t.device.Press(key::kEsc);
    PrintLabelsAndEnvelopes(t.program);
    std::string saved;
    // The file is always rewritten as five CRLF lines, even when it was absent or LF-ended.
    for (const std::string& line : c.read) saved += line + "\r\n";
    EXPECT_EQ(t.dir.Read("jobaddr.dat"), saved);
  }
}

// A return address that cannot be saved is said, and the job goes on with it as typed.
TEST_F(Labels, AReturnAddressThatCannotBeSavedIsReported) {
  // Creating a file fails with access denied, so saving jobaddr.dat fails. The reason then shows
  // on row 12 of the message.
  t.dos.FailFrom(DosOp::Create, 1, dos_error::kAccessDenied);
  std::string shown;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 9, "The return address could not be saved")) shown = s.RowText(12);
  });
  t.device.Type("1Jane Roe");
  t.device.Press({key::kF10, key::kReturn, key::kEsc});  // the message, then Esc at the ready prompt
  PrintLabelsAndEnvelopes(t.program);
  EXPECT_NE(shown.find("access was denied"), std::string::npos) << shown;
  EXPECT_FALSE(t.dir.Exists("jobaddr.dat"));
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

// The samples window is small; a failure found when the samples end is said in a window that
// holds all of it.
TEST_F(Labels, AFailureAfterTheSamplesIsShownInsideAWindow) {
  // Writes to /dev/full fail for lack of space. The failure is found when the samples end and is
  // shown in a window spanning rows 9 to 15. Row 17 lies outside that window and must not hold the
  // prompt.
  t.program.printers.port[0] = PortFor("file:/dev/full", t.dir.path());
  t.device.Type("2");
  t.device.Press({key::kReturn, key::kF10, key::kReturn});
  t.device.Type("y");
  t.device.Press(key::kEsc);
  t.device.PressAtWait(key::kReturn);
  PrintLabelsAndEnvelopes(t.program);
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_NE(test::FindOnRow(s, 9, "Printing failed:"), 0) << s.RowText(9);
  EXPECT_NE(test::FindOnRow(s, 15, "Hit <Return> or <Esc> to return to the Main Menu"), 0) << s.RowText(15);
  EXPECT_EQ(s.RowText(17).find("Hit <Return>"), std::string::npos) << "below the frame: " << s.RowText(17);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
}

}  // namespace
}  // namespace vx
