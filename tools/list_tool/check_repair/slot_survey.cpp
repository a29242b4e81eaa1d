/*
 * Walks the slots of a list's data file, hands each employer slot to the caller's `keep`, and
 * tallies dropped slots by content. The number of slots walked is the header's allocated count
 * when the header's counts, free head and the index's entry count all agree, else every whole slot
 * in the file. Freed slots are skipped by the header's free chain when it is consistent, or else
 * by each slot's own nonzero link.
 */
#include "list_tool/check_repair/slot_survey.h"

#include <algorithm>
#include <climits>
#include <span>

#include "employer/employer.h"
#include "store/bytes.h"
#include "store/file_block.h"
#include "store/file_layout.h"

namespace vx::list_tool {
namespace {

constexpr int64_t kSlotSize = static_cast<int64_t>(kEmployerRecordSize);
constexpr size_t kRunsListed = 8;

// The free chain from `head`, when it can be trusted (rule 2); empty otherwise, with the
// reason said on `out`.
std::vector<bool> TrustedChain(ListFileReader& data, int32_t head, int32_t counted, int32_t slots, std::ostream& out) {
  // Indexed by slot number, so entry 0 is never set.
  std::vector<bool> chain(static_cast<size_t>(slots) + 1);
  int32_t held = 0;
  std::string trouble;
  for (int32_t link = head; link != -1 && trouble.empty();) {
    // A link outside 1..slots, or past the file's end, stops the walk.
    const uint8_t* bytes = link >= 1 && link <= slots ? data.Read(link * kSlotSize, 4) : nullptr;
    if (!bytes)
      trouble = "it names slot " + std::to_string(link) + ", which the file does not hold";
    else if (chain[static_cast<size_t>(link)])
      trouble = "it loops at slot " + std::to_string(link);
    else {
      chain[static_cast<size_t>(link)] = true;
      ++held;
      link = GetI32(bytes);
    }
  }
  // The chain is trusted only when it ends at -1 and its length matches the header's free count: a
  // count of 3 with links 5 → 2 → -1 gives held 2 and is rejected.
  if (trouble.empty() && held == counted) return chain;
  if (trouble.empty())
    trouble = "the header counts " + std::to_string(counted) + " free slots, the chain holds " + std::to_string(held);
  out << "the free-slot chain is damaged (" << trouble << "): each slot's own link says whether it is freed\n";
  return {};
}

// "1 slot holds", "3 slots hold".
std::string Slots(int64_t count) { return std::to_string(count) + (count == 1 ? " slot holds" : " slots hold"); }

}  // namespace

bool SurveySlots(ListFileReader& data, const CountWitness& witness, std::ostream& out,
                 const std::function<bool(int32_t number, const uint8_t* slot)>& keep, SlotSurvey& survey,
                 std::string& why) {
  const uint8_t* header = data.Read(0, kDataHeaderSize);
  if (!header) {
    why = "the data file cannot be read";
    return false;
  }
  const int32_t freeHead = GetI32(header + field_at::kFreeHead), freeCounted = GetI32(header + field_at::kFreeCount),
                counted = GetI32(header + field_at::kAllocated);
  // Whole slots after the header's slot; -1 when the file is shorter than one slot.
  const int64_t inFile = data.Size() / kSlotSize - 1;
  if (inFile > INT32_MAX - 1) {
    why = "the data file is too large to be a list";
    return false;
  }
  // Every condition must hold: counted 10, 2 free, head 4, at least 10 slots in the file and an
  // index of 8 entries pass.
  const bool countHolds = !witness.headerSuspect && counted >= 0 && counted <= inFile && freeCounted >= 0 &&
                          freeCounted <= counted && (freeHead == -1 || (freeHead >= 1 && freeHead <= counted)) &&
                          witness.indexedEntries == counted - freeCounted;
  survey.slots = countHolds ? counted : static_cast<int32_t>(std::max<int64_t>(inFile, 0));
  // The tail is mentioned only when at least the header's slot is whole.
  if (const int64_t tail = data.Size() % kSlotSize; tail != 0 && inFile >= 0)
    out << "the data file ends in " << tail << " bytes that are no whole slot: left out\n";
  if (countHolds && counted < inFile) {
    SlotRuns past;
    // A header counting 10 in a file of 12 slots reports slots 11-12.
    past.runs.emplace_back(counted + 1, static_cast<int32_t>(inFile));
    past.count = inFile - counted;
    out << SlotList(past) << (past.count == 1 ? " lies" : " lie") << " past the " << counted
        << " slots the header counts, as does the index: a change that never finished, left out\n";
  } else if (counted != survey.slots) {
    out << "the header counts " << counted << " slots, the file holds " << survey.slots
        << ": the file's count is taken\n";
  }

  const std::vector<bool> chain = TrustedChain(data, freeHead, freeCounted, survey.slots, out);
  int32_t linked = 0;  // freed slots told by their own link
  for (int32_t n = 1; n <= survey.slots; ++n) {
    // Reading ahead lets the walk read 64 KiB per call instead of one slot.
    const uint8_t* slot = data.Read(n * kSlotSize, kEmployerRecordSize, kReadAhead);
    if (!slot) {
      why = "slot " + std::to_string(n) + " of the data file cannot be read";
      return false;
    }
    if (!chain.empty() && chain[static_cast<size_t>(n)]) continue;
    // Without a trusted chain, any nonzero link marks a freed slot.
    if (chain.empty() && GetI32(slot) != 0) {
      ++linked;
      continue;
    }
    const SlotContent content = ContentOf(std::span<const uint8_t, kEmployerRecordSize>(slot, kEmployerRecordSize));
    if (content != SlotContent::Employer) {
      survey.dropped[content].Add(n);
      continue;
    }
    if (!keep(n, slot)) {
      why = "the rebuilt data file cannot be written";
      return false;
    }
    ++survey.kept;
  }
  if (chain.empty()) out << Slots(linked) << " a link of the free chain: taken as freed\n";
  for (const auto& [content, slots] : survey.dropped) {
    if (content == SlotContent::Blank)
      out << Slots(slots.count) << " nothing (every byte zero): dropped (" << SlotList(slots) << ")\n";
    else
      out << SlotList(slots) << (slots.count == 1 ? " holds" : " hold") << " no employer (" << Describe(content)
          << "): dropped\n";
  }
  return true;
}

void SlotRuns::Add(int32_t slot) {
  // Consecutive numbers extend the last run: adding 4, 5, 6, 9 gives runs 4-6 and 9.
  if (!runs.empty() && runs.back().second + 1 == slot)
    runs.back().second = slot;
  else
    runs.emplace_back(slot, slot);
  ++count;
}

std::string SlotList(const SlotRuns& slots) {
  std::string text = slots.count == 1 ? "slot " : "slots ";
  int64_t listed = 0;
  const size_t shown = std::min(slots.runs.size(), kRunsListed);
  for (size_t i = 0; i < shown; ++i) {
    const auto [first, last] = slots.runs[i];
    // The final item is joined with "and": runs 2, 4-6 and 9 read "slots 2, 4-6 and 9".
    if (i > 0) text += i + 1 < slots.runs.size() ? ", " : " and ";
    text += std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
    listed += last - first + 1;
  }
  // Past the eighth run the rest is only counted: ten single-slot runs end in " and 2 more".
  if (listed < slots.count) text += " and " + std::to_string(slots.count - listed) + " more";
  return text;
}

}  // namespace vx::list_tool
