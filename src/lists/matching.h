// Which employers a walk selects: the company range and the search option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

struct SearchCriteria;
struct EmployerRecord;

// Is a start or end company a bound? Not when it is empty, or the letter that means "no bound"
// ("A" for the start, "Z" for the end).
bool CompanyBound(std::string_view bound, std::string_view none);

// The test of a search on the fields it looks at, with what the criteria say worked out once
// (for walks that test a great many records).
class SelectionTest {
 public:
  explicit SelectionTest(const SearchCriteria& criteria);
  struct Result {
    bool matches;
    bool pastRange;  // the record lies beyond the company range
  };
  // `name`: the record's RangeName.
  Result Test(std::string_view name, uint16_t stateNumber, std::string_view jobFunctions) const;

 private:
  std::string_view start_, end_;  // the bounds that are bounds, else empty
  size_t needed_ = 0;             // how much of the company the bounds compare
  uint16_t option_;
  int region_, jobFunction_;
};

// True when the record lies in the company range and fits the search option: the test of one
// record on its own. A record outside the range sets PastRange; a rejected record is emptied.
// (The walks take SelectionTest through their list cursor, which keeps its own end.)
bool MatchesCriteria(SearchCriteria& criteria, EmployerRecord& record);

}  // namespace vx
