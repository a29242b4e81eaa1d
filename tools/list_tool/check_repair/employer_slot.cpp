/*
 * Sorts a data-file slot into an employer, a blank hole, a slot with a text length past its field,
 * or a nameless one, testing in that order so the first match wins; Describe gives the
 * non-employer outcomes their report wording.
 */
#include "list_tool/check_repair/employer_slot.h"

#include <algorithm>

namespace vx::list_tool {

SlotContent ContentOf(std::span<const uint8_t, kEmployerRecordSize> slot) {
  return ContentOf(slot, DecodeEmployer(slot));
}

SlotContent ContentOf(std::span<const uint8_t, kEmployerRecordSize> slot, const EmployerRecord& decoded) {
  // Bytes 0 to 3 are skipped, so a freed slot with a non-zero link still counts as Blank when the
  // rest is zero.
  if (std::all_of(slot.begin() + 4, slot.end(), [](uint8_t b) { return b == 0; })) return SlotContent::Blank;
  if (!TextLengthsFit(slot)) return SlotContent::Overlong;
  if (!HasName(decoded)) return SlotContent::Nameless;
  return SlotContent::Employer;
}

std::string Describe(SlotContent content) {
  switch (content) {
    case SlotContent::Employer:
      return "an employer";
    case SlotContent::Blank:
      return "nothing (every byte zero)";
    case SlotContent::Overlong:
      return "a text length beyond its field";
    case SlotContent::Nameless:
      return "no company, first or last name";
  }
  return "";
}

}  // namespace vx::list_tool
