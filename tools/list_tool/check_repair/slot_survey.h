// Repair's reading of a data file: which slots hold the list's employers. The rules:
//  1. A freed slot keeps the employer it held, behind a link to the next freed slot (−1 ends
//     the chain); a record in use holds zero where a freed slot holds its link.
//  2. The free chain says which slots are freed when it can be trusted: every link inside the
//     file, no loop, as many slots as the header counts. Otherwise each slot says it itself: a
//     slot whose link bytes are not zero is freed. (A freed slot whose link was damaged to zero
//     then comes back as an employer: nothing is lost, something removed may return.)
//  3. Of the other slots, only those that hold an employer (see employer_slot.h) are kept; the
//     rest are named, by slot number, with the reason.
//  4. The header's count of slots holds when the header is sound: its fields within the file,
//     nothing else of it found damaged (CountWitness), and the index counting as many entries
//     as the header has records in use. Slots past a count that holds were appended by a
//     change that never finished: they are left out, and said. When the count does not hold,
//     the file's size says how many slots there are, so that no employer is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "list_tool/check_repair/employer_slot.h"
#include "list_tool/check_repair/list_file_reader.h"

namespace vx::list_tool {

// Slot numbers in runs, as a hole of a million empty slots is one.
struct SlotRuns {
  std::vector<std::pair<int32_t, int32_t>> runs;  // first, last
  int64_t count = 0;
  void Add(int32_t slot);
};

struct SlotSurvey {
  int32_t slots = 0;  // the list's slots (rule 4), the header's slot apart
  int32_t kept = 0;
  std::map<SlotContent, SlotRuns> dropped;  // by what they hold
  // Whether a slot that might have held an employer was left out.
  bool LeftOutAnEmployer() const {
    return dropped.count(SlotContent::Overlong) || dropped.count(SlotContent::Nameless);
  }
};

// What, besides the header itself, tells whether its count of slots holds (rule 4).
struct CountWitness {
  // Something else of the header was found wrong before the survey: its shape, or its in-use
  // flag (changes were never closed), or its journal could not be replayed.
  bool headerSuspect = false;
  int32_t indexedEntries = -1;  // the entries the index's header counts; -1: no index to ask
};

// Sorts out the slots of an employer list's data file (its shape checked by the caller),
// saying on `out` what it finds, and hands each employer's slot, with its number, to `keep`
// in slot order. False, with `why` set, when the file cannot be read or `keep` fails.
bool SurveySlots(ListFileReader& data, const CountWitness& witness, std::ostream& out,
                 const std::function<bool(int32_t number, const uint8_t* slot)>& keep, SlotSurvey& survey,
                 std::string& why);

// Slot numbers as a person reads them: "slot 7", "slots 3, 9-12 and 40" (the first few
// runs, then how many slots more).
std::string SlotList(const SlotRuns& slots);

}  // namespace vx::list_tool
