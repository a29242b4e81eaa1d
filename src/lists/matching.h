// Which employers a walk selects, and the counting walk with its summary.
#pragma once

#include <string_view>

namespace vx {

struct Program;
struct SearchCriteria;
struct EmployerRecord;

// Is a start or end company a bound? Not when it is empty, or the letter that means "no bound"
// ("A" for the start, "Z" for the end).
bool CompanyBound(std::string_view bound, std::string_view none);

// True when the record lies in the company range and fits the search option. A record
// outside the range sets PastRange (a walk in company order can stop there); a rejected
// record is emptied, as the working record always was.
bool MatchesCriteria(SearchCriteria& criteria, EmployerRecord& record);

// Counts the selection on the open list with the criteria window on the screen; true when
// the user confirmed the summary. Sets PrintableCount and NonPrintableCount.
bool CountSelection(Program& program);

}  // namespace vx
