// Where an address lies, as an employer's record says it: the State field's code and the city
// line, Address2. An address in the US reads "Boston, MA 02110", its state as a code whether
// the file wrote "MA", "ma" or "Massachusetts". An address in Canada or any other country
// takes the code OT (other) and keeps its region and country on the city line, "Toronto ON
// M5V 2T6, CANADA": the country is what the post office needs first, so a cut never takes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "list_tool/formats/contact_row.h"

namespace vx::list_tool {

// A part of the address as the file gives it, with the column it came from.
struct AddressPart {
  std::string_view value, column;
};

// Settles the contact's State (the region as the file wrote it) into a code of the list and,
// unless the file gave Address2 itself, joins the city line from the city, the region, the
// postal code and the country. A file's own Address2 of an address abroad gets what it lacks
// of the region and country on its end. A region that is neither a state nor a province of
// an address without a country is left as it stands, for the check to refuse.
void PlaceAddress(ContactRow& contact, AddressPart city, AddressPart zip, AddressPart country);

// The list's code of a state of the US (or DC, or OT) written as a code in any case or by
// name ("new york", "District of Columbia"); nothing for anything else.
std::optional<std::string> StateCode(std::string_view region);

// The code of a Canadian province or territory written as a code or by name ("Ontario",
// "Quebec", with its accent or without); nothing for anything else.
std::optional<std::string> ProvinceCode(std::string_view region);

}  // namespace vx::list_tool
