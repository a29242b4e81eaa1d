// Main-menu item 6: the one-page order form, with the reference number of this copy of the
// program and today's date.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

struct Program;
struct Date;

void PrintOrderForm(Program& program);

// The 60 lines of the page, each ending in CR LF, then the form feed.
std::string OrderFormPage(int32_t reference, const Date& today);

}  // namespace vx
