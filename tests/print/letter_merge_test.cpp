// Letters and summary sheets byte for byte; the expected bytes are written out here from the
// rules of the printouts.
#include "print/letter_merge.h"

#include <gtest/gtest.h>

#include "employer/employer.h"
#include "employer/search_criteria.h"

namespace vx {
namespace {

// Joins the lines, each ending in CR LF as every printed line does; an empty list gives an empty
// string.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Gives a letter with the given text, a fixed path and the date 2000-01-01. The heading prints
// that date as "January 1, 2000". The other settings stay at their defaults, which the expected
// bytes take as a top and left margin of 5 and an automatic salutation.
LetterSettings Letter(std::initializer_list<std::string> text) {
  LetterSettings letter;
  letter.lines = text;
  letter.pathName = "/home/jo/letters/COVER.LET";
  letter.date = Date{2000, 1, 1};
  return letter;
}

// An employer with every field the heading uses filled in, so that each case clears only the
// fields it tests.
EmployerRecord Doe() {
  EmployerRecord r;
  r.Salutation = "Mr";
  r.FirstName = "John";
  r.MiddleInitial = "A";
  r.LastName = "Doe";
  r.Title = "Recruiter";
  r.Company = "Acme Tools";
  r.Address1 = "12 Main Street";
  r.Address2 = "Columbus, OH 43215";
  return r;
}

const std::string M = "     ";  // the default left margin

TEST(Letters, TheHeadingOfEachKind) {
  // Top margin 5: five empty lines come before the address block.
  const std::string top = Lines({"", "", "", "", ""});
  // Three empty lines, the indented date, then three more separate the address block from the
  // salutation.
  const std::string dated = Lines({"", "", "", M + "January 1, 2000", "", "", ""});
  // Text lines keep the margin even when empty: the letter's second, empty line prints as five
  // blanks, unlike the heading's empty lines.
  const std::string text = Lines({M + "Thank you.", M});
  struct Case {
    const char* what;
    std::function<void(LetterSettings&, EmployerRecord&)> change;
    std::string expected;
  };
  // An empty last name drops the whole name line although the first name is set, and an empty
  // title drops its line. An empty Address1 still prints a line holding only the margin. Without a
  // salutation or a last name the greeting becomes "Dear Executive:".
  const Case cases[] = {
      {"Mr John A. Doe, margin 5", [](LetterSettings&, EmployerRecord&) {},
       top +
           Lines({M + "Mr. John A. Doe", M + "Recruiter", M + "Acme Tools", M + "12 Main Street",
                  M + "Columbus, OH 43215"}) +
           dated + Lines({M + "Dear Mr. Doe:", "", ""}) + text},
      {"an empty first name: no double space", [](LetterSettings&, EmployerRecord& r) { r.FirstName = ""; },
       top +
           Lines(
               {M + "Mr. A. Doe", M + "Recruiter", M + "Acme Tools", M + "12 Main Street", M + "Columbus, OH 43215"}) +
           dated + Lines({M + "Dear Mr. Doe:", "", ""}) + text},
      {"no salutation, no last name, no title or address 1",
       [](LetterSettings&, EmployerRecord& r) { r.Salutation = r.LastName = r.Title = r.Address1 = ""; },
       top + Lines({M + "Acme Tools", M, M + "Columbus, OH 43215"}) + dated + Lines({M + "Dear Executive:", "", ""}) +
           text},
      {"an empty salutation", [](LetterSettings&, EmployerRecord& r) { r.Salutation = ""; },
       top +
           Lines(
               {M + "John A. Doe", M + "Recruiter", M + "Acme Tools", M + "12 Main Street", M + "Columbus, OH 43215"}) +
           dated + Lines({M + "Dear Executive:", "", ""}) + text},
      {"no salutation line at all", [](LetterSettings& l, EmployerRecord&) { l.salutation = SalutationType::None; },
       top +
           Lines({M + "Mr. John A. Doe", M + "Recruiter", M + "Acme Tools", M + "12 Main Street",
                  M + "Columbus, OH 43215"}) +
           text},
      {"customized, left margin 1, top margin 1",
       [](LetterSettings& l, EmployerRecord&) {
         // A customized salutation prints as given, with no colon added. Margins of 1 give one
         // empty line on top and one blank before each line.
         l.salutation = SalutationType::Customized;
         l.customized = "Dear Friends at Acme,";
         l.leftMargin = 1;
         l.topMargin = 1;
       },
       Lines({""}) +
           Lines({" Mr. John A. Doe", " Recruiter", " Acme Tools", " 12 Main Street", " Columbus, OH 43215"}) +
           Lines({"", "", "", " January 1, 2000", "", "", ""}) + Lines({" Dear Friends at Acme,", "", ""}) +
           Lines({" Thank you.", " "})},
  };
  // Each case starts from fresh defaults and applies only its change. Every page ends in a form
  // feed (0x0C).
  for (const Case& c : cases) {
    LetterSettings letter = Letter({"Thank you.", ""});
    EmployerRecord r = Doe();
    c.change(letter, r);
    EXPECT_EQ(LetterFor(letter, r), c.expected + "\x0C") << c.what;
  }
  LetterSettings tall = Letter({});
  tall.topMargin = 20;
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "\r\n";
  // 46 bytes = twenty CR LF pairs (40) + the five-blank margin + "M" of "Mr.": nothing else may
  // come before the name.
  EXPECT_EQ(LetterFor(tall, Doe()).substr(0, 46), twenty + M + "M") << "top margin 20: twenty empty lines";
}

// Fields in the text: the paragraph refilled at 70 columns for a long company, as it stands for
// a short one; the heading and every line without a marker as before.
TEST(Letters, FieldsMergedAndTheParagraphRefilled) {
  const std::vector<std::string> text = {
      "<<Company>> needs an engineer, <<FirstName>>, and I would like to",
      "be the one. I enclose my resume.",
      "",
      "Yours, <<FirstName>> <<MiddleInitial>> fan",
  };
  const std::string dated = Lines({"", "", "", M + "January 1, 2000", "", "", "", M + "Dear Mr. Doe:", "", ""});
  struct Case {
    const char* company;
    const char* middle;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"Acme Tools",
       "A",
       {"Acme Tools needs an engineer, John, and I would like to", "be the one. I enclose my resume.", "",
        "Yours, John A fan"}},
      {"Consolidated Industrial Widgets",
       "",  // an empty value: no doubled blank
       {"Consolidated Industrial Widgets needs an engineer, John, and I would",
        "like to be the one. I enclose my resume.", "", "Yours, John fan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    LetterSettings letter = Letter({});
    letter.lines = text;
    EmployerRecord r = Doe();
    r.Company = c.company;
    r.MiddleInitial = c.middle;
    // An empty field is held as a single blank. The merge must treat it as empty, giving "Yours,
    // John fan" with one blank and a name line without an initial.
    if (r.MiddleInitial.empty()) r.MiddleInitial = " ";  // as a record holds an empty field
    std::string body;
    for (const std::string& line : c.body) body += M + line + "\r\n";
    const std::string name = r.MiddleInitial == " " ? "Mr. John Doe" : "Mr. John A. Doe";
    EXPECT_EQ(LetterFor(letter, r), Lines({"", "", "", "", "", M + name, M + "Recruiter", M + c.company,
                                           M + "12 Main Street", M + "Columbus, OH 43215"}) +
                                        dated + body + "\x0C");
  }
}

// A field counts at its full width on the page check: a letter that fits as written may not fit
// once every field is as wide as a record allows.
TEST(Letters, FieldsCountAtTheirFullWidthOnThePage) {
  LetterSettings letter;
  letter.salutation = SalutationType::None;
  letter.topMargin = 1;
  // 53 text lines + top margin 1 + 5 heading lines (no salutation) = 59, within the 60-line page.
  letter.lines.assign(53, "x");  // 53 + 1 + 5 = 59 lines
  EXPECT_TRUE(LetterFits(letter));
  // At full width these five fields take three lines: 52 + 3 = 55, and 55 + 1 + 5 = 61, over 60.
  // The letter fails although its written text is one line.
  letter.lines[0] = "<<Company>> <<Title>> <<Address1>> <<Address2>> <<Company>>";  // three lines at full width
  letter.lines[1] = "";  // the paragraph ends: the words carried need lines of their own
  EXPECT_FALSE(LetterFits(letter));
}

TEST(Letters, WhatFitsOnAPage) {
  struct Case {
    int lines, topMargin;
    SalutationType salutation;
    bool fits;
  };
  // The heading counts 5 lines without a salutation and 15 with one, automatic or customized. A
  // letter fits while the sum is at most 60: 45 + 1 + 15 = 61 fails. An empty letter with top
  // margin 20 totals 35.
  const Case cases[] = {
      {60, 5, SalutationType::Automatic, false},                                             // 60 + 5 + 15
      {54, 1, SalutationType::None, true},                                                   // 54 + 1 + 5 = 60
      {55, 1, SalutationType::None, false},       {44, 1, SalutationType::Automatic, true},  // 44 + 1 + 15 = 60
      {45, 1, SalutationType::Customized, false}, {0, 20, SalutationType::Automatic, true},  // an empty letter
  };
  for (const Case& c : cases) {
    LetterSettings letter;
    letter.lines.assign(static_cast<size_t>(c.lines), "x");
    letter.topMargin = c.topMargin;
    letter.salutation = c.salutation;
    EXPECT_EQ(LetterFits(letter), c.fits) << c.lines << " lines, top margin " << c.topMargin;
  }
}

TEST(Letters, ReadingALetterFile) {
  LetterSettings letter;
  // CR LF and a bare LF both end a line. Ctrl-Z (0x1A) ends the text, so "after" is never read,
  // leaving three lines.
  TakeLetter(std::string(70, 'w') + "\r\n" + std::string(120, 'l') +
                 "\nlast\r\n\x1A"
                 "after",
             letter);
  ASSERT_EQ(letter.lines.size(), 3u);
  EXPECT_EQ(letter.lines[1].size(), 100u) << "a longer line is read as its first 100";
  EXPECT_EQ(letter.longestLine, 100u);
  // Each call replaces the lines and the longest-line count rather than adding to them, so the
  // width falls back from 100 to 70.
  TakeLetter(std::string(70, 'w') + "\r\n", letter);
  EXPECT_EQ(letter.longestLine, 70u);
  TakeLetter(
      "Caf\xC3\xA9"
      "\n",
      letter);
  // The two-byte UTF-8 sequence comes back as the one byte shown.
  EXPECT_EQ(letter.lines[0], "Caf\x82") << "UTF-8 read as such";
  TakeLetter("", letter);
  // Empty input leaves no lines at all.
  EXPECT_TRUE(letter.lines.empty());
}

TEST(Letters, TheSummarySheet) {
  const std::string head = Lines(
      {"         THIS IS A RECORD OF THE LETTER(S) THAT YOU HAVE JUST PRINTED.", "         " + std::string(61, '='),
       "             PLEASE KEEP IT IN A SAFE PLACE FOR FUTURE REFERENCE.", "             " + std::string(52, '='),
       "           (YOU WILL NEED THIS REPORT WHEN PRINTING ADDRESS-LABELS)", "           " + std::string(56, '='), "",
       "NAME OF LETTER        : /home/jo/letters/COVER.LET", "DATED                 : January 1, 2000"});
  // The count is right-aligned in four columns ("   7", "  42", "1000"). A five-digit count widens
  // the field rather than being cut.
  auto tail = [](const std::string& count) {
    return Lines({"", "", "                   TOTAL NUMBER OF LETTER(S) PRINTED = " + count, "",
                  "             (ANY \"LOCKED (NON-PRINTABLE)\" ADDRESSES GOT SKIPPED)",
                  "              " + std::string(50, '*')}) +
           "\x0C";
  };
  struct Case {
    uint16_t list, option;
    const char* search;
    int printed;
    const char* count;
  };
  // ListChoice 1 names the main list and 2 the additional one. The search option picks the
  // wording, and the job function set to 2 prints as "C". The company range A to Z comes from the
  // default criteria.
  const Case cases[] = {
      {1, 1, "ALL", 7, "   7"},
      {2, 2, "By REGION = 3", 42, "  42"},
      {1, 3, "By JOB-FUNCTION = C", 1000, "1000"},
      {2, 4, "Combined; Region = 3, Job Function = C", 12345, "12345"},
  };
  for (const Case& c : cases) {
    SearchCriteria criteria;
    criteria.ListChoice = c.list;
    criteria.SearchOption = c.option;
    criteria.Region = 3;
    criteria.JobFunction = 2;
    const std::string list = c.list == 1 ? "\"CORVANTA\"" : "\"ADDITIONAL LIST\"";
    EXPECT_EQ(SummarySheet(Letter({}), criteria, c.printed),
              head +
                  Lines({"NAME OF ADDRESS LIST  : " + list, std::string("TYPE OF SEARCH        : ") + c.search,
                         "STARTING WITH COMPANY : A", "ENDING WITH COMPANY   : Z"}) +
                  tail(c.count))
        << c.search;
  }
}

// A path longer than the sheet has room for is cut from the left; the line stays within the
// sheet's 80 columns.
TEST(Letters, ALongPathOnTheSummarySheetFitsItsWidth) {
  struct Case {
    std::string path;
    std::string shown;
  };
  const std::string inner = std::string(13, 'g') + "/letters/COVER.LET";
  // The label takes 24 columns, leaving 56 for the path within 80. A longer path is cut at a slash
  // and led by ".../". Keeping the 30-f folder would need 4 + 30 + 1 + 31 = 66, so only the inner
  // 31 characters stay. An 80-character folder leaves just the file name. The third path is
  // exactly 56: 6 + 44 + 6.
  const Case cases[] = {
      {"/home/jo/" + std::string(30, 'f') + "/" + inner, ".../" + inner},  // 71 characters
      {"/" + std::string(80, 'g') + "/COVER.LET", ".../COVER.LET"},
      {"/home/" + std::string(44, 'h') + "/A.LET", "/home/" + std::string(44, 'h') + "/A.LET"},  // 56: fits as it is
  };
  for (const Case& c : cases) {
    LetterSettings letter = Letter({});
    letter.pathName = c.path;
    const std::string sheet = SummarySheet(letter, SearchCriteria{}, 1);
    const std::string line = "NAME OF LETTER        : " + c.shown + "\r\n";
    EXPECT_NE(sheet.find(line), std::string::npos) << c.path;
    // The line, less its CR LF, must stay within the sheet's 80 columns.
    EXPECT_LE(line.size() - 2, 80u) << c.path;
  }
}

}  // namespace
}  // namespace vx
