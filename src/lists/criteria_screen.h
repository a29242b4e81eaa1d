// The search-criteria screen every employer operation starts with: which list, which
// employers (all, by region, by job function, both), the range of company names, and whether
// to count them first. A true result means the chosen list is open (and, if asked, counted
// and its summary confirmed); the caller closes it.
#pragma once

#include <string>

namespace vx {

struct Program;

// Whether the list menu goes on to offer adding employers (only viewing and adding does).
enum class AddMode { NotOffered, Offered };

bool GetSearchCriteria(Program& program, const std::string& title, AddMode addMode);

}  // namespace vx
