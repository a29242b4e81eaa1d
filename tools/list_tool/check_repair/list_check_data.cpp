// The list check's data file part: header, size and free chain.
#include <algorithm>

#include "employer/employer.h"
#include "list_tool/check_repair/list_check_parts.h"
#include "store/bytes.h"
#include "store/file_layout.h"

namespace vx::list_tool {
namespace {

// Reads the data header once, judges it, and fills DataFileFacts (record length, slot count, free
// map) for the index and record checks; a false Run keeps those checks from running.
class DataFileCheck {
 public:
  DataFileCheck(ListFileReader& data, const std::string& name, CheckFindings& findings, DataFileFacts& facts)
      : data_(data), name_(name), findings_(findings), facts_(facts) {}

  bool Run() {
    const uint8_t* h = data_.Read(0, kDataHeaderSize);
    // IsOpen is asked after the read, so a file that cannot be opened and one too short get
    // different messages.
    if (!data_.IsOpen()) {
      findings_.Stop(name_ + " cannot be read");
      return false;
    }
    if (!h) {
      findings_.Stop(name_ + " is shorter than its header");
      return false;
    }
    freeHead_ = GetI32(h + field_at::kFreeHead);
    freeCount_ = GetI32(h + field_at::kFreeCount);
    allocated_ = GetI32(h + field_at::kAllocated);
    recordLength_ = GetI32(h + field_at::kSlotSize);
    const int indexCount = h[field_at::kIndexCount];
    const bool inUse = h[field_at::kInUse] != 0;
    // With a record length below 21 or counts that contradict each other, no later offset is
    // meaningful, so the check stops.
    if (recordLength_ < 21 || allocated_ < 0 || freeCount_ < 0 || freeCount_ > allocated_) {
      findings_.Stop(name_ + ": the header is damaged");
      return false;
    }
    if (inUse)
      findings_.Problem("in use", "the in-use flag is set: a change was not closed properly ('repair' clears it)");
    // Slot 0 is the header's, hence the minus one: a 3510-byte file of 351-byte records holds 9
    // slots.
    const int64_t slotsInFile = data_.Size() / recordLength_ - 1;
    if (slotsInFile < allocated_) {
      findings_.Problem("size", name_ + " is shorter than its " + std::to_string(allocated_) + " slots");
    } else {
      if (slotsInFile > allocated_)
        findings_.Note(name_ + " holds " + std::to_string(slotsInFile - allocated_) + " slots past the " +
                       std::to_string(allocated_) +
                       " its header counts (a change that never finished); the list never reads them, and "
                       "'repair' leaves them out");
      if (const int64_t tail = data_.Size() % recordLength_)
        findings_.Note(name_ + " ends in " + std::to_string(tail) +
                       " bytes that are no whole slot; the list never reads them");
    }
    NoteUnreadHeaderBytes();
    // Slots the file holds; those the header counts beyond them are reported above.
    facts_.recordLength = recordLength_;
    // Clamped between 0 and allocated: 12 allocated with 9 in the file gives 9, and a file shorter
    // than one record gives 0 rather than -1.
    facts_.slots = static_cast<int32_t>(std::min<int64_t>(allocated_, std::max<int64_t>(slotsInFile, 0)));
    // Sized slots + 1 so slot numbers index directly; element 0 is unused.
    facts_.entriesOf.assign(static_cast<size_t>(facts_.slots) + 1, 0);
    facts_.free.assign(static_cast<size_t>(facts_.slots) + 1, false);
    // Walked before the shape test, so the free count is reported even for a list of another
    // shape.
    CheckFreeChain();
    findings_.Fact(std::to_string(allocated_ - freeCount_) + " records in use, " + std::to_string(freeCount_) +
                   " free slots");
    // Returning false here keeps the index and record checks, which decode employers, off a file
    // of another shape.
    if (recordLength_ != static_cast<int32_t>(kEmployerRecordSize)) {
      findings_.Problem("shape",
                        "records are " + std::to_string(recordLength_) + " bytes, not the employer record's 351");
      return false;
    }
    if (indexCount != 1) {
      findings_.Problem("shape", "the list has " + std::to_string(indexCount) + " indexes, not one");
      return false;
    }
    return true;
  }

 private:
  // Behind the header, the header's slot is zero as the engine writes it. (Only an employer
  // list's slot is looked at: a damaged record length could ask for gigabytes.)
  void NoteUnreadHeaderBytes() {
    if (recordLength_ != static_cast<int32_t>(kEmployerRecordSize)) return;
    const size_t rest = kEmployerRecordSize - kDataHeaderSize;
    if (const uint8_t* bytes = data_.Read(kDataHeaderSize, rest); bytes && !AllZero(bytes, rest))
      findings_.Note("the header slot of " + name_ +
                     " holds bytes that are not zero behind its header; the list never reads them");
  }

  void CheckFreeChain() {
    int32_t held = 0;
    // -1 ends the chain; each link is read from the first four bytes of the slot before it.
    for (int32_t link = freeHead_; link != -1;) {
      if (link < 1 || link > allocated_) {
        findings_.Problem("free chain", "the free chain holds slot " + std::to_string(link) + ", outside 1.." +
                                            std::to_string(allocated_));
        facts_.chainSound = false;
        return;
      }
      // A link inside the header's count but past the file's end ends the walk without a problem,
      // leaving chainSound true and the count unchecked.
      if (link > facts_.slots) return;  // beyond the file's end, reported with its size
      // Slots are marked before the next link is followed, so reaching a marked slot again means
      // the chain loops.
      if (facts_.free[static_cast<size_t>(link)]) {
        findings_.Problem("free chain", "the free chain loops at slot " + std::to_string(link));
        facts_.chainSound = false;
        return;
      }
      facts_.free[static_cast<size_t>(link)] = true;
      ++held;
      const uint8_t* slot = data_.Read(static_cast<int64_t>(link) * recordLength_, 4);
      if (!slot) return;
      link = GetI32(slot);
    }
    // Reached only when the walk meets -1; every early return skips this count.
    if (held != freeCount_)
      findings_.Problem("free chain", "the header counts " + std::to_string(freeCount_) +
                                          " free slots, the chain holds " + std::to_string(held));
  }

  ListFileReader& data_;
  const std::string& name_;
  CheckFindings& findings_;
  DataFileFacts& facts_;
  // Set by Run from the header before NoteUnreadHeaderBytes and CheckFreeChain use them.
  int32_t freeHead_ = -1, freeCount_ = 0, allocated_ = 0, recordLength_ = 0;
};

}  // namespace

bool CheckDataFile(ListFileReader& data, const std::string& name, CheckFindings& findings, DataFileFacts& facts) {
  return DataFileCheck(data, name, findings, facts).Run();
}

}  // namespace vx::list_tool
