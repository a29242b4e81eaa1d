// Employers told apart by company, last name and first name, without regard to case or blanks:
// an import finds those it would add twice, against the list and against its own earlier rows.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "employer/employer.h"
#include "host/dos.h"

namespace vx::lists {

class DuplicateFinder {
 public:
  // An employer the list holds already.
  void AddListed(const EmployerRecord& employer);
  // Where an equal employer was met first ("line 3", "the list"); nothing when it is new,
  // which is then remembered as met on `line`.
  std::optional<std::string> Seen(const EmployerRecord& employer, int line);

 private:
  std::unordered_map<std::string, int> first_;  // key -> line; 0: in the list
};

// The company, last name and first name in lower case without blanks.
std::string DuplicateKey(const EmployerRecord& employer);

// Every employer of the list into `finder` (none when the list does not exist yet). A list that
// holds an unfinished change is opened for changing, which rolls the change back, as the import
// would. False, with `error` set, when the list cannot be read.
bool ReadListedEmployers(Dos& dos, const std::string& block, DuplicateFinder& finder, std::string& error);

}  // namespace vx::lists
