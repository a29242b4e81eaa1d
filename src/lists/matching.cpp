/*
 * Decides whether an employer record lies in the company range and fits the search option.
 * SelectionTest works out once which bounds count (skipping the "A" and "Z" letters that mean no
 * bound), how many leading characters they compare, the chosen region's state set and the
 * function's code. Test then checks the upper-cased head of the record's RangeName against the
 * bounds before applying the option. MatchesCriteria builds a fresh test for one record, notes a
 * record outside the range in the criteria and empties any rejected record.
 */
#include "lists/matching.h"

#include <algorithm>

#include "employer/employer.h"
#include "employer/search_criteria.h"

namespace vx {

// Trailing spaces are trimmed first, so "A  " counts as no start bound while "AB " is a bound; an
// empty or all-space value gives npos and is no bound.
bool CompanyBound(std::string_view bound, std::string_view none) {
  const size_t end = bound.find_last_not_of(' ');
  return end != std::string_view::npos && bound.substr(0, end + 1) != none;
}

SelectionTest::SelectionTest(const SearchCriteria& criteria) : option_(criteria.SearchOption) {
  if (CompanyBound(criteria.StartCompany, "A")) start_ = criteria.StartCompany;
  if (CompanyBound(criteria.EndCompany, "Z")) end_ = criteria.EndCompany;
  // A zero here means neither bound counts, and Test then skips the range check entirely.
  needed_ = std::max(start_.size(), end_.size());
  const int region = criteria.Region, function = criteria.JobFunction;
  // Region and function are 1-based; a value outside the tables leaves the pointer null or the
  // code zero, so options 2 to 4 then reject every record.
  if (region >= 1 && region <= kRegionCount) regionStates_ = &RegionStates[static_cast<size_t>(region - 1)];
  if (function >= 1 && function <= kJobFunctionCount)
    functionCode_ = JobFunctionCodes[static_cast<size_t>(function - 1)];
}

bool SelectionTest::OutsideRange(std::string_view company) const {
  // `company` is the record's RangeName: the name the index orders it by. Only the beginning
  // the bounds compare is needed in upper case.
  char upper[kCompanyKeyLength];
  // The head is capped by the buffer's size and by the longest bound, since nothing past that is
  // compared.
  const size_t length = std::min({company.size(), static_cast<size_t>(kCompanyKeyLength), needed_});
  for (size_t i = 0; i < length; ++i) {
    const char c = company[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view head(upper, length);
  // Only as many characters as each bound has are compared. With start "SM", end "SMI" and company
  // "smith", the head is "SMI": "SM" is not below "SM" and "SMI" is not above "SMI", so the record
  // is inside.
  if (!start_.empty() && head.substr(0, start_.size()) < start_) return true;
  return !end_.empty() && head.substr(0, end_.size()) > end_;
}

SelectionTest::Result SelectionTest::Test(std::string_view company, uint16_t stateNumber,
                                          std::string_view jobFunctions) const {
  // A record outside the range is rejected with pastRange set before the option is looked at.
  if (needed_ > 0 && OutsideRange(company)) return {false, true};
  switch (option_) {
    case 2:
      return {InChosenRegion(stateNumber), false};
    case 3:
      return {HasChosenFunction(jobFunctions), false};
    case 4:
      return {InChosenRegion(stateNumber) && HasChosenFunction(jobFunctions), false};
    // Any other option selects every record inside the range.
    default:
      return {true, false};
  }
}

bool MatchesCriteria(SearchCriteria& criteria, EmployerRecord& record) {
  const SelectionTest::Result result =
      SelectionTest(criteria).Test(RangeName(record.Company, record.LastName), record.StateNumber, record.JobFunctions);
  // The flag is only ever set here, never cleared.
  if (result.pastRange) criteria.PastRange = true;
  if (!result.matches) ClearEmployer(record);
  return result.matches;
}

}  // namespace vx
