// Which employers a walk selects: the company range and the search option.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "employer/employer.h"

namespace vx {

struct SearchCriteria;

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
  // The same on a record's bytes, reading only the fields these criteria look at (inline: a
  // count tests every record of the list).
  Result Test(std::span<const uint8_t, kEmployerRecordSize> record) const {
    const SelectionFieldsIn fields{record};
    if (needed_ > 0 && OutsideRange(RangeName(fields.Company(), fields.LastName()))) return {false, true};
    switch (option_) {
      case 2:
        return {InChosenRegion(fields.StateNumber()), false};
      case 3:
        return {HasChosenFunction(fields.JobFunctions()), false};
      case 4:
        return {InChosenRegion(fields.StateNumber()) && HasChosenFunction(fields.JobFunctions()), false};
      default:
        return {true, false};
    }
  }
  // Which fields Test reads, for a walk that asks for them ahead.
  bool ReadsName() const { return needed_ > 0; }
  bool ReadsStateNumber() const { return option_ == 2 || option_ == 4; }
  bool ReadsJobFunctions() const { return option_ == 3 || option_ == 4; }

 private:
  bool OutsideRange(std::string_view name) const;
  // InRegion and HasJobFunction with the region's states and the function's code looked up once.
  bool InChosenRegion(uint16_t stateNumber) const { return regionStates_ && regionStates_->test(stateNumber & 0xFF); }
  bool HasChosenFunction(std::string_view jobFunctions) const {
    if (!functionCode_) return false;
    for (const char c : jobFunctions)
      if (c == functionCode_) return true;
    return false;
  }

  std::string_view start_, end_;  // the bounds that are bounds, else empty
  size_t needed_ = 0;             // how much of the company the bounds compare
  uint16_t option_;
  const std::bitset<256>* regionStates_ = nullptr;  // none when the region is none of them
  char functionCode_ = 0;                           // none when the function is none of them
};

// True when the record lies in the company range and fits the search option: the test of one
// record on its own. A record outside the range sets PastRange; a rejected record is emptied.
// (The walks take SelectionTest through their list cursor, which keeps its own end.)
bool MatchesCriteria(SearchCriteria& criteria, EmployerRecord& record);

}  // namespace vx
