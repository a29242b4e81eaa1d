/*
 * Reads the employers of a list whose files the engine rejects, straight from its data file.
 * ReadEmployersBySlot refuses three states, setting `why`: no employer list by ShapeOf, a repair's
 * replacing file present, or an unfinished journal. Otherwise it reports the mismatch and lets
 * SurveySlots walk the slots, recording each kept slot's company key and number. It then sorts
 * those pairs and rereads and decodes each slot in that order for `take`.
 */
#include "list_tool/check_repair/employers_by_slot.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "list_tool/check_repair/list_file_reader.h"
#include "list_tool/check_repair/list_shape.h"
#include "list_tool/check_repair/slot_survey.h"
#include "store/file_block.h"
#include "store/file_layout.h"
#include "store/index_page.h"

namespace vx::list_tool {
namespace {

// A change left unfinished: its journal is more than its head byte.
bool HoldsUnfinishedChange(Dos& dos, const std::string& journal) {
  // A journal that cannot be opened counts as no change; a size of exactly one byte is only its
  // head.
  const auto file = dos.Open(journal, OpenMode::ReadOnly);
  if (!file.ok()) return false;
  const auto size = dos.Seek(file.value, 0, SeekOrigin::End);
  dos.Close(file.value);
  return size.ok() && size.value > 1;
}

// A data file too short for its header gives false, as does a zero in-use byte.
bool FlagSet(Dos& dos, const std::string& data) {
  ListFileReader reader(dos, data);
  const uint8_t* header = reader.Read(0, kDataHeaderSize);
  return header && header[field_at::kInUse] != 0;
}

}  // namespace

SlotReading ReadEmployersBySlot(Dos& dos, const std::string& block,
                                const std::function<void(const EmployerRecord&)>& take, std::ostream& report) {
  SlotReading reading;
  const BlockFileNames names = FileNamesOf(block);
  const ListShape shape = ShapeOf(dos, names);
  if (!shape.employerList) {
    reading.why = shape.why;
    return reading;
  }
  if (dos.GetAttributes(names.replacing).ok()) {
    reading.why =
        "a repair stopped while it put rebuilt files in place (vocatix-lists repair " + block + " finishes it)";
    return reading;
  }
  // The slots would hold the change half made; only a rollback can take it out.
  if (HoldsUnfinishedChange(dos, names.journal)) {
    reading.why = "it holds a change that was not finished (vocatix-lists repair " + block +
                  " rolls it back and sets the list right)";
    return reading;
  }
  // An empty `wrong` means the data header matched and only the index disagreed.
  if (shape.wrong.empty())
    report << "the index of " << block << " is not an employer list's: the employers are read from " << names.data
           << " (vocatix-lists repair " << block << " rebuilds the index)\n";
  else
    report << "the header of " << names.data << " says " << shape.wrong
           << ": read as an employer list's (vocatix-lists repair " << block << " sets it right)\n";

  CountWitness witness;
  // The header counts are marked suspect when its shape is wrong or its in-use flag is set; the
  // index's entry count is handed to SurveySlots alongside.
  witness.headerSuspect = !shape.wrong.empty() || FlagSet(dos, names.data);
  witness.indexedEntries = IndexedEntries(dos, names.index);
  std::vector<std::pair<std::string, int32_t>> order;  // company key, slot
  // Only the key and slot number are kept; the slot bytes are read again after sorting.
  const auto keep = [&](int32_t number, const uint8_t* slot) {
    order.emplace_back(CompanyKeyOf(std::span<const uint8_t, kEmployerRecordSize>(slot, kEmployerRecordSize)), number);
    return true;
  };
  ListFileReader data(dos, names.data);
  SlotSurvey survey;
  if (!SurveySlots(data, witness, report, keep, survey, reading.why)) return reading;
  // Sorted with the comparison the index check applies to its entries, so the employers come out
  // in index order.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return CompareEntries(a.first, a.second, b.first, b.second, true) < 0;
  });
  const int64_t slotSize = static_cast<int64_t>(kEmployerRecordSize);
  for (const auto& [key, number] : order) {
    // Slot 0 holds the header, so slot n starts at n × 351: slot 3 is read from byte 1053.
    const uint8_t* slot = data.Read(number * slotSize, kEmployerRecordSize);
    if (!slot) {
      reading.why = "slot " + std::to_string(number) + " of the data file cannot be read";
      return reading;
    }
    take(DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize>(slot, kEmployerRecordSize)));
  }
  reading.read = true;
  // Taken from the survey, so a successful read can still have skipped a slot.
  reading.leftOut = survey.LeftOutAnEmployer();
  return reading;
}

}  // namespace vx::list_tool
