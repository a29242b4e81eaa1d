// Employers told apart by company, last name and first name, without regard to case or blanks,
// the company also without punctuation and legal endings ("Novo Nordisk" = "NOVO NORDISK, INC"):
// an import finds those it would add twice, against the list and against its own earlier rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "store/engine.h"

namespace vx::list_tool {

class DuplicateFinder {
 public:
  // An employer the list holds already.
  void AddListed(const EmployerRecord& employer);
  // Where an equal employer was met first ("line 3", "the list"); nothing when it is new,
  // which is then remembered as met on `line`.
  std::optional<std::string> Seen(const EmployerRecord& employer, int line);

 private:
  // The line the key was first met on (0: in the list), or nothing when it is new, which is
  // then remembered with `line`.
  std::optional<int> Remember(const std::string& key, int line);

  void Grow();

  // Keys one after another in one string, found through their hashes in a table of open
  // addressing: a map of strings would cost an allocation and a string hash each, and an import
  // checks every row.
  struct Met {
    uint64_t hash = 0;
    size_t at = 0, size = 0;
    int line = 0;
  };
  std::string keys_;
  struct Slot {
    uint64_t hash = 0;  // the key's, so that a slot of another key is passed without a look at met_
    uint32_t met = 0;   // 1 + an index of met_; 0: empty
  };
  std::vector<Met> met_;     // in the order met
  std::vector<Slot> slots_;  // a power of two of them, at most half used
};

// The company (without its punctuation and legal endings), last name and first name in lower
// case without blanks.
std::string DuplicateKey(const EmployerRecord& employer);

// Every employer of the open list into `finder`. An import calls it holding the list's lock,
// so that no other import adds between the reading and its own rows. False, with `error` set,
// when the list cannot be read.
bool ReadListedEmployers(Engine& engine, FileBlock* list, DuplicateFinder& finder, std::string& error);

}  // namespace vx::list_tool
