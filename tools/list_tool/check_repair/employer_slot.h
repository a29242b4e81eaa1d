// What a slot of a list's data file holds, as check and repair judge it: an employer, nothing
// at all, or something the program would never have written there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "employer/employer.h"

namespace vx::list_tool {

enum class SlotContent {
  Employer,
  Blank,     // every byte after the free-chain link is zero: never written (a hole)
  Overlong,  // a text length byte beyond its field
  Nameless,  // no company, first or last name
};

SlotContent ContentOf(std::span<const uint8_t, kEmployerRecordSize> slot);
// The same for a slot whose employer the caller has decoded already.
SlotContent ContentOf(std::span<const uint8_t, kEmployerRecordSize> slot, const EmployerRecord& decoded);
// Why a slot holds no employer, in words ("a text length beyond its field").
std::string Describe(SlotContent content);

}  // namespace vx::list_tool
