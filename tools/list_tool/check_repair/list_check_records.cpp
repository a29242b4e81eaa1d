// The list check's records part: each record in use against the index entries naming it.
#include <span>

#include "employer/employer.h"
#include "list_tool/check_repair/employer_slot.h"
#include "list_tool/check_repair/list_check_parts.h"

namespace vx::list_tool {
namespace {

// Reads one whole record at its slot offset and passes `ahead` to the reader: the slot-order pass
// gives kReadAhead, the tree walk 0.
const uint8_t* ReadRecord(ListFileReader& data, const DataFileFacts& facts, int32_t record, size_t ahead) {
  return data.Read(static_cast<int64_t>(record) * facts.recordLength, kEmployerRecordSize, ahead);
}

}  // namespace

void CheckEntry(ListFileReader& data, DataFileFacts& facts, const std::string& key, int32_t record,
                CheckFindings& findings, EmployerRecord& employer) {
  // Without a sound free chain, in use cannot be told from free, so neither entries nor records
  // are judged.
  if (!facts.chainSound) return;
  // A record out of range or on the free chain is never read and makes the entry dangling.
  const uint8_t* bytes = facts.InUse(record) ? ReadRecord(data, facts, record, 0) : nullptr;
  if (!bytes) {
    return findings.Problem("dangling", "the entry \"" + Shown(key) + "\" names record " + std::to_string(record) +
                                            ", which is not in use");
  }
  uint8_t& entries = facts.entriesOf[static_cast<size_t>(record)];
  // The count stops at 2 so the byte cannot wrap; a record named again is only counted, not
  // decoded or compared again.
  if (entries++ > 0) {
    entries = 2;  // counted once more below
    return;
  }
  const auto slot = std::span<const uint8_t, kEmployerRecordSize>(bytes, kEmployerRecordSize);
  DecodeEmployerInto(slot, employer);
  // Decoding and the key test happen only on a record's first entry.
  if (const SlotContent content = ContentOf(slot, employer); content != SlotContent::Employer)
    findings.Problem("not an employer",
                     "record " + std::to_string(record) + " holds no employer: " + Describe(content));
  // The entry's key must equal the key built from the record's own company fields.
  if (const std::string own = CompanyKey(employer, kCompanyIndex); own != key)
    findings.Problem("key", "record " + std::to_string(record) + " is indexed as \"" + Shown(key) +
                                "\" but its company key is \"" + Shown(own) + "\"");
}

void CheckUnindexed(ListFileReader& data, const DataFileFacts& facts, CheckFindings& findings) {
  if (!facts.chainSound) return;
  for (int32_t n = 1; n <= facts.slots; ++n) {
    if (facts.free[static_cast<size_t>(n)]) continue;
    // Only 0 or more than 1 are problems; exactly one entry is as it should be.
    const int entries = facts.entriesOf[static_cast<size_t>(n)];
    if (entries > 1) {
      findings.Problem("unindexed",
                       "record " + std::to_string(n) + " has " + std::to_string(entries) + " index entries");
    } else if (entries == 0) {
      const uint8_t* bytes = ReadRecord(data, facts, n, kReadAhead);
      // An unreadable record is still reported, with an empty key.
      const std::string key =
          bytes ? CompanyKey(DecodeEmployer(std::span<const uint8_t, kEmployerRecordSize>(bytes, kEmployerRecordSize)),
                             kCompanyIndex)
                : std::string();
      findings.Problem("unindexed", "record " + std::to_string(n) + " (\"" + Shown(key) +
                                        "\") has no index entry ('repair' rebuilds the index)");
    }
  }
}

}  // namespace vx::list_tool
