// A personalised letter: the letter file merged with one employer (inside address, date line,
// salutation, the text, with the chosen margins), and the summary sheet that records a run.
#pragma once

#include <string>
#include <vector>

#include "host/clock.h"

namespace vx {

struct EmployerRecord;
struct SearchCriteria;

enum class SalutationType { Automatic = 1, Customized = 2, None = 3 };
enum class FormType { Continuous = 1, SingleSheets = 2 };

constexpr size_t kLongestLetterLine = 100;  // a longer line is read as its first 100 characters

// The settings of one run of main-menu item 4, with the letter as read.
struct LetterSettings {
  std::string pathName;
  std::vector<std::string> lines;
  size_t longestLine = 0;
  int topMargin = 5;
  int leftMargin = 5;
  SalutationType salutation = SalutationType::Automatic;
  std::string customized;
  FormType form = FormType::Continuous;
  Date date;
};

// The letter's lines from its bytes (CR LF or LF, Ctrl-Z ends it, UTF-8 converted), each cut
// to 100 characters, and the longest length seen.
void TakeLetter(const std::string& bytes, LetterSettings& letter);

// Does the letter, with its heading and top margin, stay within 60 lines?
bool LetterFits(const LetterSettings& letter);

// "January 1, 2000".
std::string LetterDate(const Date& date);

// One letter, ending in a form feed.
std::string LetterFor(const LetterSettings& letter, const EmployerRecord& employer);
// What a run of letters works out once and keeps from one letter to the next, so that each
// letter costs little: the date line, whether the letter has fields, room for merged lines.
struct LetterRun {
  explicit LetterRun(const LetterSettings& letter);
  std::string date;
  bool hasFields = false;
  std::vector<std::string> merged;
};
// The same appended to `out`, for a letter of `run`.
void AppendLetter(const LetterSettings& letter, const EmployerRecord& employer, std::string& out, LetterRun& run);

// The summary page, ending in a form feed.
std::string SummarySheet(const LetterSettings& letter, const SearchCriteria& criteria, int printed);

}  // namespace vx
