/*
 * Builds the printed text of letters and the summary sheet of a run, each line ending in CR LF.
 * TakeLetter loads and cuts the letter's lines, and LetterFits checks the page length with fields
 * merged at their full width. AppendLetter writes one letter per employer, reusing a LetterRun
 * made once per run for the date line and the merge buffer; LetterFor wraps it for a single
 * letter. SummarySheet records the letter, date, search and count on a closing page.
 */
#include "print/letter_merge.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "employer/employer.h"
#include "employer/search_criteria.h"
#include "host/text_file.h"
#include "letter/letter_fields.h"
#include "letter/letter_limits.h"
#include "print/shortened_path.h"

namespace vx {
namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

constexpr size_t kSheetWidth = 80;  // the summary sheet's columns

// True for empty or all-space text, so an empty field counts as blank.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Lines are cut before they are measured, so longestLine never exceeds kLongestLetterLine: a
// 120-character line becomes 100 and counts as 100.
void TakeLetter(const std::string& bytes, LetterSettings& letter) {
  letter.lines = SplitTextLines(bytes);
  letter.longestLine = 0;
  for (std::string& line : letter.lines) {
    if (line.size() > kLongestLetterLine) line.resize(kLongestLetterLine);
    letter.longestLine = std::max(letter.longestLine, line.size());
  }
}

bool LetterFits(const LetterSettings& letter) {
  // With a salutation, the heading is up to 5 inside-address lines (name, title, company, two
  // address lines) plus 3 blank, the date, 3 blank, the salutation and 2 blank, which makes 15.
  // Without one, it is the address alone, 5 lines.
  const int heading = letter.salutation == SalutationType::None ? 5 : 15;
  // Fields count at their full width: every employer's letter must fit, the longest too.
  const size_t lines = HasFieldMarkers(letter.lines) ? MergeFields(letter.lines, WidestValues(), kWidestLetter).size()
                                                     : letter.lines.size();
  // A 40-line letter with a top margin of 5 and a salutation needs 40 + 5 + 15 = 60 lines, so it
  // fits a limit of 60; 41 lines would not.
  return static_cast<int>(lines) + letter.topMargin + heading <= static_cast<int>(kLongestLetter);
}

std::string LetterDate(const Date& date) {
  // The clamp keeps a bad month from indexing past kMonths: 0 reads January, 13 reads December.
  const int month = std::clamp(date.month, 1, 12);
  return std::string(kMonths[month - 1]) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

LetterRun::LetterRun(const LetterSettings& letter)
    : date(LetterDate(letter.date)), hasFields(HasFieldMarkers(letter.lines)) {}

void AppendLetter(const LetterSettings& letter, const EmployerRecord& r, std::string& out, LetterRun& run) {
  auto blankLine = [&] { out.append("\r\n"); };
  // A line of the letter: the margin, then the parts.
  auto line = [&](std::initializer_list<std::string_view> parts) {
    out.append(static_cast<size_t>(letter.leftMargin), ' ');
    for (const std::string_view part : parts) out.append(part);
    out.append("\r\n");
  };
  for (int i = 0; i < letter.topMargin; ++i) blankLine();
  // The name line is written only when there is a last name. Salutation, first name and middle
  // initial are added only when not blank, e.g. "Mr", "John", "Q", "Smith" gives "Mr. John Q.
  // Smith".
  if (!Blank(r.LastName)) {
    out.append(static_cast<size_t>(letter.leftMargin), ' ');
    if (!Blank(r.Salutation)) out.append(r.Salutation).append(". ");
    if (!Blank(r.FirstName)) out.append(r.FirstName).append(" ");
    if (!Blank(r.MiddleInitial)) out.append(r.MiddleInitial).append(". ");
    out.append(r.LastName).append("\r\n");
  }
  if (!Blank(r.Title)) line({r.Title});
  if (!Blank(r.Company)) line({r.Company});
  // Both address lines are written even when blank, so the address block keeps its height.
  line({r.Address1});
  line({r.Address2});
  const std::string& date = run.date;
  if (letter.salutation != SalutationType::None) {
    for (int i = 0; i < 3; ++i) blankLine();
    line({date});
    for (int i = 0; i < 3; ++i) blankLine();
    // Automatic gives "Dear Mr. Smith:" only when both last name and salutation are present;
    // otherwise it gives "Dear Executive:".
    if (letter.salutation == SalutationType::Customized)
      line({letter.customized});
    else if (!Blank(r.LastName) && !Blank(r.Salutation))
      line({"Dear ", r.Salutation, ". ", r.LastName, ":"});
    else
      line({"Dear Executive:"});
    blankLine();
    blankLine();
  }
  if (run.hasFields) {
    // Fills run.merged, which the LetterRun keeps from one letter to the next.
    MergeFieldsInto(letter.lines, ValuesOf(r, date), kWidestLetter, run.merged);
    for (const std::string& text : run.merged) line({text});
  } else {
    for (const std::string& text : letter.lines) line({text});
  }
  // Each letter ends in a form feed, so the next one starts on a fresh sheet.
  out.append("\x0C");
}

std::string LetterFor(const LetterSettings& letter, const EmployerRecord& r) {
  std::string out;
  LetterRun run(letter);
  AppendLetter(letter, r, out, run);
  return out;
}

std::string SummarySheet(const LetterSettings& letter, const SearchCriteria& c, int printed) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\r\n"; };
  line("         THIS IS A RECORD OF THE LETTER(S) THAT YOU HAVE JUST PRINTED.");
  line("         " + std::string(61, '='));
  line("             PLEASE KEEP IT IN A SAFE PLACE FOR FUTURE REFERENCE.");
  line("             " + std::string(52, '='));
  line("           (YOU WILL NEED THIS REPORT WHEN PRINTING ADDRESS-LABELS)");
  line("           " + std::string(56, '='));
  line("");
  // The label takes 24 columns, so the path is shortened to the remaining 56 of the 80.
  line("NAME OF LETTER        : " + ShortenedPath(letter.pathName, kSheetWidth - 24));
  line("DATED                 : " + LetterDate(letter.date));
  // ListChoice 2 names the additional list; any other value names the main one.
  line(std::string("NAME OF ADDRESS LIST  : ") + (c.ListChoice == 2 ? "\"ADDITIONAL LIST\"" : "\"CORVANTA\""));
  // A job function outside 1..kJobFunctionCount shows "?" instead of indexing JobFunctionCodes.
  const std::string function = c.JobFunction >= 1 && c.JobFunction <= kJobFunctionCount
                                   ? std::string(1, JobFunctionCodes[static_cast<size_t>(c.JobFunction - 1)])
                                   : std::string("?");
  // SearchOption 1, or any value not tested below, reads "ALL".
  std::string search = "ALL";
  if (c.SearchOption == 2) search = "By REGION = " + std::to_string(c.Region);
  if (c.SearchOption == 3) search = "By JOB-FUNCTION = " + function;
  if (c.SearchOption == 4) search = "Combined; Region = " + std::to_string(c.Region) + ", Job Function = " + function;
  line("TYPE OF SEARCH        : " + search);
  line("STARTING WITH COMPANY : " + c.StartCompany);
  line("ENDING WITH COMPANY   : " + c.EndCompany);
  line("");
  line("");
  std::string count = std::to_string(printed);
  // Padded to 4 columns: 7 prints as "   7", while 12345 keeps its 5.
  if (count.size() < 4) count.insert(0, 4 - count.size(), ' ');  // wider totals widen the field
  line(std::string(19, ' ') + "TOTAL NUMBER OF LETTER(S) PRINTED = " + count);
  line("");
  line("             (ANY \"LOCKED (NON-PRINTABLE)\" ADDRESSES GOT SKIPPED)");
  line("              " + std::string(50, '*'));
  return out + "\x0C";
}

}  // namespace vx
