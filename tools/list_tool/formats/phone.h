// Telephone numbers as people write them, stored as the entry form stores them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::list_tool {

// "6175550122", "(617) 555-0122", "+1 617 555 0122", "617.555.0122" and the like as
// "617-555-0122", the form's picture 999-999-9999; a value already in that picture (blanks
// where no digit was typed) as it stands; "" for "". Nothing for anything else.
std::optional<std::string> PhoneAsEntered(std::string_view text);

// Whether the text is a number outside North America as people write it: "+", a country code
// other than 1, then digits (7 to 15 in all, as international numbers have) with blanks,
// dashes, dots or parentheses between them: "+47 912 34 567", "+44 (20) 7946-0958".
bool IsNumberAbroad(std::string_view text);

}  // namespace vx::list_tool
