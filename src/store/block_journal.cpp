#include "store/private/block_journal.h"

#include <algorithm>

#include "host/crc32c.h"
#include "store/bytes.h"
#include "store/errors.h"
#include "store/file_block.h"

namespace vx {

using namespace engine_error;
using namespace journal_format;

uint16_t BlockJournal::Open(FilePrimitives& files, const std::string& path, bool journaled, bool readOnly,
                            bool& existed) {
  file.path = path;
  existed = false;
  const uint16_t e = files.FileOpen(file, readOnly);
  if (e == 0) {
    existed = true;
    end = 1;
    // An empty file (cut before its head reached the disk) is taken as a plain one.
    size_t got = 0;
    head = kHeadPlain;
    if (files.FileSeek(file, 0) != 0 || files.FileRead(file, &head, 1, got) != 0) return kJournalDamaged;
    if (got == 0) head = kHeadPlain;
    return 0;
  }
  if (e != kFileNotFound) return e;
  if (!journaled) return 0;
  // The new journal and its name are on the disk before the block is changed through it.
  const uint8_t checked = kHeadChecksummed;
  if (uint16_t c = files.FileCreate(file)) return c;
  uint16_t w = files.FileWrite(file, &checked, 1);
  if (w == 0) w = files.FileFlush(file);
  if (uint16_t c = files.FileClose(file); w == 0) w = c;
  if (w == 0) w = files.DirectoryFlush(path);
  if (w == 0) w = files.FileOpen(file, false);
  if (w != 0) {
    if (file.IsOpen()) files.CloseIgnoringError(file);
    files.EraseIgnoringError(path);
    return w;
  }
  head = checked;
  end = 1;
  return 0;
}

uint16_t BlockJournal::Append(FilePrimitives& files, const uint8_t* bytes, size_t count) {
  constexpr size_t kMostWaiting = size_t{1} << 20;
  uint8_t check[kChecksumSize];
  const size_t checkSize = head == kHeadChecksummed ? kChecksumSize : 0;
  if (checkSize != 0) PutU32(check, Crc32c(bytes, count));
  if (inTransaction) {
    // Nothing a transaction's record describes is written before the journal is flushed, so
    // the records may wait and go to the file together.
    waiting.insert(waiting.end(), bytes, bytes + count);
    waiting.insert(waiting.end(), check, check + checkSize);
    end += static_cast<int64_t>(count + checkSize);
    return waiting.size() < kMostWaiting ? 0 : WriteWaiting(files);
  }
  std::vector<uint8_t> entry(bytes, bytes + count);
  entry.insert(entry.end(), check, check + checkSize);
  if (const uint16_t e = files.WriteAt(file, end, entry.data(), entry.size())) return e;
  end += static_cast<int64_t>(entry.size());
  return 0;
}

uint16_t BlockJournal::WriteWaiting(FilePrimitives& files) {
  if (waiting.empty()) return 0;
  // Kept when the write fails: the rollback that follows takes them from memory.
  const int64_t at = end - static_cast<int64_t>(waiting.size());
  if (const uint16_t e = files.WriteAt(file, at, waiting.data(), waiting.size())) return e;
  waiting.clear();
  return 0;
}

uint16_t BlockJournal::Cut(FilePrimitives& files) {
  waiting.clear();
  appendsSecured = false;
  if (const uint16_t e = files.FileSeek(file, 1)) return e;
  if (const uint16_t e = files.FileWrite(file, nullptr, 0)) return e;
  end = 1;
  return 0;
}

void BlockJournal::BeginTransaction() {
  inTransaction = true;
  operation.recordedPages.clear();
  operation.recordedRecords.clear();
  operation.imagedAllocated.clear();
}

uint16_t BlockJournal::Load(FilePrimitives& files, int64_t most, std::vector<uint8_t>& journal) {
  // What the file holds of it, then the records still waiting in memory (a failed write may
  // have left part of them in the file: the memory's are the ones read).
  int64_t size = 0;
  if (files.FileSizeOf(file, size) != 0) return kJournalDamaged;
  const auto inMemory = static_cast<int64_t>(waiting.size());
  const int64_t inFile = inMemory == 0 ? size : std::min(size, end - inMemory);
  if (inFile < 1 || inFile + inMemory > most) return kJournalDamaged;
  journal.resize(static_cast<size_t>(inFile));
  if (files.ReadAt(file, 0, journal.data(), journal.size()) != 0) return kJournalDamaged;
  journal.insert(journal.end(), waiting.begin(), waiting.end());
  return 0;
}

BlockJournal::EntryRead BlockJournal::ReadEntry(const FileBlock& block, const std::vector<uint8_t>& journal, size_t at,
                                                JournalEntry& entry) const {
  const size_t n = journal.size();
  if (at + 2 > n) return EntryRead::Cut;
  entry.code = GetU16(journal.data() + at);
  entry.at = at + 2;
  if (entry.code >= 1 && entry.code <= kMaxItems) {
    if (entry.at + 2 > n) return EntryRead::Cut;
    entry.area = GetU16(journal.data() + entry.at);
    if (entry.area < 1 || entry.area > block.indexCount) return EntryRead::Unknown;
    const int keyLength = block.Area(entry.area).keyLength;
    entry.size = 4 + (PackedPageSize(entry.code, keyLength) - 6) + 8;  // index, 2 spare, items, page, child
  } else if (entry.code == kHeaderImage) {
    entry.size = entry.header.size();
  } else if (entry.code == kRecordImage) {
    entry.size = 4 + static_cast<size_t>(block.RecordLength());
  } else if (entry.code == kLinkRecord && at == 1 && head == kHeadChecksummed) {
    if (entry.at + kLinkHeadSize > n) return EntryRead::Cut;
    entry.size = kLinkHeadSize + journal[entry.at + 9];
  } else {
    return EntryRead::Unknown;
  }
  const bool checked = head == kHeadChecksummed;
  if (entry.at + entry.size + (checked ? kChecksumSize : 0) > n) return EntryRead::Cut;
  const uint8_t* body = journal.data() + entry.at;
  if (checked && Crc32c(journal.data() + at, 2 + entry.size) != GetU32(body + entry.size)) return EntryRead::Unknown;
  if (entry.code == kHeaderImage) {
    std::copy(body, body + entry.size, entry.header.begin());
    entry.area = GetU16(entry.header.data());
    if (entry.area < 0 || entry.area > block.indexCount) return EntryRead::Damaged;
  } else if (entry.code == kRecordImage) {
    entry.number = GetI32(body);
  } else {
    entry.number = GetI32(body + entry.size - 8);
  }
  return EntryRead::Whole;
}

uint16_t BlockJournal::Scan(const FileBlock& block, const std::vector<uint8_t>& journal,
                            std::vector<JournalEntry>& entries, bool& sawRecord) const {
  sawRecord = false;
  const bool checked = head == kHeadChecksummed;
  size_t at = 1;
  while (at + 2 <= journal.size()) {
    const uint16_t code = GetU16(journal.data() + at);
    if (code == kEndMarker) return 0;
    // A file system may leave a crashed file's unwritten end as zeros: that ends the journal
    // too, but only when nothing but zeros follows.
    if (code == 0 && std::all_of(journal.begin() + static_cast<std::ptrdiff_t>(at), journal.end(),
                                 [](uint8_t byte) { return byte == 0; }))
      return 0;
    JournalEntry entry;
    const EntryRead read = ReadEntry(block, journal, at, entry);
    if (read == EntryRead::Whole) {
      // A transaction over two blocks names the other first: it restores nothing itself.
      if (entry.code != kLinkRecord) {
        sawRecord = true;
        entries.push_back(entry);
      }
      at = entry.at + entry.size + (checked ? kChecksumSize : 0);
      continue;
    }
    // An older journal has no checksums to tell a torn end from damage: a record cut short
    // ends it, anything it does not know is damage.
    if (!checked) return read == EntryRead::Cut ? 0 : kJournalDamaged;
    if (read == EntryRead::Damaged) return kJournalDamaged;
    // An entry that is cut short or fails its checksum is the torn end of a write that a
    // crash stopped, when nothing whole follows it; a whole entry after it means damage.
    for (size_t from = at + 1; from + 2 <= journal.size(); ++from) {
      JournalEntry later;
      if (ReadEntry(block, journal, from, later) == EntryRead::Whole) return kJournalDamaged;
    }
    return 0;
  }
  return 0;
}

}  // namespace vx
