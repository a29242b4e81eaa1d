/*
 * Decides whether a list's files are an employer list even when the data header's record length or
 * index count disagrees. It reads that header, then looks for a second witness in the index header
 * or in the data file's slots. ShapeOf puts the disagreement in `wrong`, SetShapeRight rewrites
 * just those two header fields, and IndexedEntries reads the entry count of a company index
 * header.
 */
#include "list_tool/check_repair/list_shape.h"

#include <algorithm>

#include "employer/employer.h"
#include "list_tool/check_repair/list_file_reader.h"
#include "store/bytes.h"
#include "store/file_layout.h"
#include "store/index_page.h"

namespace vx::list_tool {
namespace {

constexpr int32_t kRecordLength = static_cast<int32_t>(kEmployerRecordSize);

// The index's header, when it is an employer list's company index's; nullptr otherwise.
const uint8_t* CompanyIndexHeader(ListFileReader& index) {
  const uint8_t* header = index.Read(0, kIndexHeaderSize);
  return header && GetI32(header + field_at::kSlotSize) == PageSize(kCompanyKeyLength) ? header : nullptr;
}

// Rule 1's second witness: the data file as the engine writes an employer list's.
bool SlotsVouch(ListFileReader& data, int32_t allocated) {
  const int64_t size = data.Size();
  // The file must be whole slots, the header's slot included, with at least `allocated` after it:
  // 351 × 11 bytes holds 10 slots, so allocated may be at most 10.
  if (size % kRecordLength != 0 || allocated < 0 || size / kRecordLength - 1 < allocated) return false;
  const size_t rest = kEmployerRecordSize - kDataHeaderSize;
  // Every byte of slot zero past the header must be zero.
  const uint8_t* behind = data.Read(kDataHeaderSize, rest);
  return behind && std::all_of(behind, behind + rest, [](uint8_t b) { return b == 0; });
}

}  // namespace

ListShape ShapeOf(Dos& dos, const BlockFileNames& names) {
  ListShape shape;
  ListFileReader data(dos, names.data);
  const uint8_t* header = data.Read(0, kDataHeaderSize);
  if (!header) {
    shape.why = data.IsOpen() ? names.data + " is shorter than its header" : names.data + " cannot be read";
    return shape;
  }
  const int32_t recordLength = GetI32(header + field_at::kSlotSize), allocated = GetI32(header + field_at::kAllocated);
  const int indexes = header[field_at::kIndexCount];
  // A header giving 350 and 2 yields "records of 350 bytes and 2 indexes".
  if (recordLength != kRecordLength) shape.wrong = "records of " + std::to_string(recordLength) + " bytes";
  if (indexes != 1)
    shape.wrong += (shape.wrong.empty() ? "" : " and ") +
                   (indexes == 0 ? std::string("no index") : std::to_string(indexes) + " indexes");
  ListFileReader index(dos, names.index);
  // A header that agrees needs no witness; the index header is tried before the data file's slots.
  shape.employerList = shape.wrong.empty() || CompanyIndexHeader(index) || SlotsVouch(data, allocated);
  if (!shape.employerList)
    shape.why = names.data + " is not a list of employers: its header says " + shape.wrong +
                ", and neither its index nor its slots are an employer list's";
  return shape;
}

bool SetShapeRight(Dos& dos, const std::string& dataFile) {
  // Record length and index count go out as one 8-byte write, which the static_assert keeps
  // adjacent.
  uint8_t fields[8];
  PutI32(fields, kRecordLength);
  PutI32(fields + 4, 1);
  static_assert(field_at::kIndexCount == field_at::kSlotSize + 4);
  const auto file = dos.Open(dataFile, OpenMode::ReadWrite);
  if (!file.ok()) return false;
  const auto written = dos.WriteAt(file.value, field_at::kSlotSize, fields, sizeof fields);
  const bool ok = written.ok() && written.value == sizeof fields && dos.Commit(file.value) == 0;
  return dos.Close(file.value) == 0 && ok;
}

int32_t IndexedEntries(Dos& dos, const std::string& indexFile) {
  ListFileReader index(dos, indexFile);
  const uint8_t* header = CompanyIndexHeader(index);
  return header ? GetI32(header + field_at::kEntryCount) : -1;
}

}  // namespace vx::list_tool
