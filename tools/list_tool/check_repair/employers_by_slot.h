// The employers of a list the engine will not open as one because its headers give another
// shape (list_shape.h), read straight from the data file's slots as repair reads them
// (slot_survey.h), so that an export still reaches them. They come in company order, as the
// index would give them.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "employer/employer.h"
#include "host/dos.h"

namespace vx::list_tool {

struct SlotReading {
  bool read = false;     // false: `why` says what keeps the employers out of reach
  bool leftOut = false;  // a slot that might have held an employer was left out (said)
  std::string why;
};

// The caller holds the list's lock. What is found is said on `report`; each employer is handed
// to `take`.
SlotReading ReadEmployersBySlot(Dos& dos, const std::string& block,
                                const std::function<void(const EmployerRecord&)>& take, std::ostream& report);

}  // namespace vx::list_tool
