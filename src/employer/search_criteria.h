// The program-wide search criteria, filled in by the criteria screen and read by every walk.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

struct SearchCriteria {
  uint16_t ListChoice = 1;    // 1 shipped list, 2 additional list
  uint16_t SearchOption = 1;  // 1 All, 2 By Region, 3 By Job Function, 4 Combined
  uint16_t Region = 1;        // 1-5
  uint16_t JobFunction = 1;   // 1-10
  uint16_t Mode = 1;          // 1 View, 2 Add records
  std::string StartCompany = "A";
  std::string EndCompany = "Z";
  bool CountAndView = false;
  // The last count's results (1 each when nothing was counted, so that operations go ahead).
  uint32_t PrintableCount = 1;
  uint32_t NonPrintableCount = 1;
  bool PastRange = false;
};

}  // namespace vx
