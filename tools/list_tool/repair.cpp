// vocatix-lists repair: a list that cannot be opened, or whose index disagrees with its
// records, is rebuilt from its records. The rules:
//  1. Nothing is lost silently: whatever repair leaves out is named, and the exit code is 1.
//  2. The files are changed only by what opening the list would do anyway (clearing the
//     in-use flag, rolling back the journal) until the new files are whole and on the disk;
//     then they take the old files' places. On any failure before that the list is as it was.
//  3. What the data file holds is taken from its size and checked against its header and
//     its free chain; what is found is said.
#include <algorithm>
#include <set>
#include <vector>

#include "employer/employer_list.h"
#include "list_tool/commands.h"
#include "list_tool/list_check.h"
#include "list_tool/list_lock.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::lists {
namespace {

constexpr int32_t kRecordLength = static_cast<int32_t>(kEmployerRecordSize);

std::string ErrorText(uint16_t error) { return "error " + std::to_string(error) + ": " + EngineErrorMeaning(error); }

// The whole of `bytes` as a new file, flushed to the disk.
bool WriteNewFile(Dos& dos, const std::string& name, const std::string& bytes) {
  auto file = dos.Create(name);
  if (!file.ok()) return false;
  const auto written = dos.Write(file.value, bytes.data(), bytes.size());
  const bool ok = written.ok() && written.value == bytes.size() && dos.Commit(file.value) == 0;
  return dos.Close(file.value) == 0 && ok;
}

bool FlushFile(Dos& dos, const std::string& name) {
  auto file = dos.Open(name, OpenMode::ReadWrite);
  if (!file.ok()) return false;
  const bool ok = dos.Commit(file.value) == 0;
  return dos.Close(file.value) == 0 && ok;
}

// A name beside `name` that no file has yet, for keeping a copy.
std::string UnusedName(Dos& dos, const std::string& name) {
  for (int n = 1;; ++n) {
    const std::string candidate = name + ".saved" + (n == 1 ? "" : "-" + std::to_string(n));
    if (!dos.GetAttributes(candidate).ok()) return candidate;
  }
}

bool IsBlank(const uint8_t* record) {
  return std::all_of(record + 4, record + kRecordLength, [](uint8_t b) { return b == 0; });
}

// Step 1: what opening would do. False when the list cannot be brought that far.
bool Recover(Dos& dos, const std::string& block, const BlockFileNames& names, std::ostream& out,
             std::ostream& err) {
  std::string data;
  if (!ReadWholeFile(dos, names.data, data)) return true;  // the next step says so
  if (data.size() > 20 && data[20] != 0) {
    auto file = dos.Open(names.data, OpenMode::ReadWrite);
    const uint8_t zero = 0;
    if (!file.ok() || !dos.Seek(file.value, 20, SeekOrigin::Start).ok() || !dos.Write(file.value, &zero, 1).ok() ||
        dos.Commit(file.value) != 0) {
      err << "vocatix-lists: cannot clear the in-use flag of " << names.data << "\n";
      if (file.ok()) dos.Close(file.value);
      return false;
    }
    dos.Close(file.value);
    out << "cleared the in-use flag\n";
  }
  std::string journal;
  if (!ReadWholeFile(dos, names.journal, journal) || journal.size() <= 1) return true;
  Engine engine(dos);
  engine.StartEngine(30000, 0);
  FileBlock* handle = nullptr;
  engine.OpenBlock(handle, block, false, IsJournaledByDefault(block));
  if (engine.EngineOk) {
    engine.CloseBlock(handle);
    out << "rolled back an unfinished change\n";
    return true;
  }
  using namespace engine_error;
  const uint16_t error = engine.EngineError;
  if (error != kJournalDamaged && error != kBlockDamaged && error != kReadPastEnd && error != kPageSizeShape &&
      error != kPageSizeKeyLength) {
    err << "vocatix-lists: rolling back the journal failed: " << ErrorText(error) << "\n";
    return false;
  }
  // The journal cannot be replayed: kept as a copy, and the list rebuilt from its records.
  const std::string saved = UnusedName(dos, names.journal);
  if (dos.Rename(names.journal, saved) != 0 || dos.CommitDirectory(saved) != 0) {
    err << "vocatix-lists: the journal cannot be replayed (" << ErrorText(error) << ") nor moved aside\n";
    return false;
  }
  out << "the journal could not be replayed (" << ErrorText(error) << "); kept as " << saved
      << ", the list is rebuilt from its records\n";
  return true;
}

}  // namespace

int Repair(Dos& dos, const std::string& block, std::ostream& out, std::ostream& err) {
  const BlockFileNames names = FileNamesOf(block);
  // Held to the end: the engine's opens below go through the same Dos and share it.
  const ListLock lock(dos, block, true);
  if (lock.InUse()) {
    err << "vocatix-lists: " << InUseMessage(block) << "\n";
    return 1;
  }
  std::string data;
  if (!ReadWholeFile(dos, names.data, data) || data.size() < kDataHeaderSize) {
    err << "vocatix-lists: cannot read " << names.data << "\n";
    return 1;
  }
  const auto* h = reinterpret_cast<const uint8_t*>(data.data());
  if (GetI32(h + 12) != kRecordLength || h[16] != 1) {
    err << "vocatix-lists: " << names.data << " is not a list of employers (record length or index count)\n";
    return 1;
  }
  if (!Recover(dos, block, names, out, err)) return 1;
  if (!ReadWholeFile(dos, names.data, data)) {
    err << "vocatix-lists: cannot read " << names.data << "\n";
    return 1;
  }

  // Step 3: what the data file holds.
  h = reinterpret_cast<const uint8_t*>(data.data());
  const auto* slots = reinterpret_cast<const uint8_t*>(data.data());
  const int64_t inFile = static_cast<int64_t>(data.size()) / kRecordLength - 1;
  const size_t tail = data.size() % kEmployerRecordSize;
  const int32_t counted = GetI32(h + 8), freeCounted = GetI32(h + 4);
  bool lost = false;
  if (inFile > INT32_MAX - 1) {
    err << "vocatix-lists: " << names.data << " is too large to be a list\n";
    return 1;
  }
  const auto slotCount = static_cast<int32_t>(inFile);
  if (tail != 0) {
    out << "the data file ends in " << tail << " bytes that are no whole record: left out\n";
    lost = true;
  }
  if (counted != slotCount)
    out << "the header counts " << counted << " slots, the file holds " << slotCount << ": the file's count is taken\n";
  std::set<int32_t> freeSlots;
  for (int32_t link = GetI32(h); link != -1;) {
    if (link < 1 || link > slotCount || !freeSlots.insert(link).second) {
      err << "vocatix-lists: the free-slot chain is damaged at slot " << link
          << ", so freed slots cannot be told from employers; nothing was changed\n";
      return 1;
    }
    link = GetI32(slots + static_cast<int64_t>(link) * kRecordLength);
  }
  if (static_cast<int32_t>(freeSlots.size()) != freeCounted)
    out << "the header counts " << freeCounted << " free slots, the chain holds " << freeSlots.size() << "\n";

  // The new data file: every employer, in slot order, numbered from 1; no free slots.
  std::string fresh(kEmployerRecordSize, '\0');
  int32_t kept = 0, blank = 0;
  for (int32_t n = 1; n <= slotCount; ++n) {
    if (freeSlots.count(n)) continue;
    const uint8_t* record = slots + static_cast<int64_t>(n) * kRecordLength;
    if (IsBlank(record)) {
      ++blank;  // never written (a hole the file system fills with zeros): no employer
      continue;
    }
    fresh.append(reinterpret_cast<const char*>(record), kEmployerRecordSize);
    PutI32(reinterpret_cast<uint8_t*>(fresh.data()) + static_cast<int64_t>(++kept) * kRecordLength, 0);
  }
  if (blank) out << blank << " slots hold nothing (every byte zero): dropped\n";
  auto* header = reinterpret_cast<uint8_t*>(fresh.data());
  PutI32(header, -1);
  PutI32(header + 4, 0);
  PutI32(header + 8, kept);
  PutI32(header + 12, kRecordLength);
  PutI32(header + 16, 1);

  // The new files beside the old ones, then keyed through the engine.
  const std::string stem = names.data.substr(0, names.data.size() - 4);  // without ".DAT"
  const BlockFileNames made = FileNamesOf(stem + "-new");
  std::string index(static_cast<size_t>(PageSize(kCompanyKeyLength)), '\0');
  PutI32(reinterpret_cast<uint8_t*>(index.data()), -1);
  PutI32(reinterpret_cast<uint8_t*>(index.data()) + 12, PageSize(kCompanyKeyLength));
  index[20] = 1;  // duplicates, as every list has them
  auto cleanUp = [&] {
    dos.Delete(made.data);
    dos.Delete(made.index);
  };
  if (!WriteNewFile(dos, made.data, fresh) || !WriteNewFile(dos, made.index, index)) {
    cleanUp();
    err << "vocatix-lists: cannot write the new files beside " << names.data << "; nothing was changed\n";
    return 1;
  }
  {
    Engine engine(dos);
    engine.StartEngine(30000, 0);
    FileBlock* handle = nullptr;
    if (const ListResult opened = OpenEmployerList(engine, handle, stem + "-new", false, false); !opened.ok()) {
      cleanUp();
      err << "vocatix-lists: cannot open the new files: " << ErrorText(opened.error) << "; nothing was changed\n";
      return 1;
    }
    EmployerBytes bytes{};
    for (int32_t n = 1; n <= kept; ++n) {
      std::copy_n(fresh.data() + static_cast<int64_t>(n) * kRecordLength, kEmployerRecordSize, bytes.begin());
      engine.InsertKey(handle, kCompanyIndex, n, CompanyKey(DecodeEmployer(bytes), kCompanyIndex));
      if (!engine.EngineOk) break;
    }
    const uint16_t keyed = engine.EngineError;
    engine.CloseBlock(handle);
    if (keyed != 0 || !engine.EngineOk || !FlushFile(dos, made.data) || !FlushFile(dos, made.index)) {
      cleanUp();
      err << "vocatix-lists: building the new index failed: " << ErrorText(keyed ? keyed : engine.EngineError)
          << "; nothing was changed\n";
      return 1;
    }
  }
  // Into place: the data file first; should the index not follow, the next repair finishes.
  if (dos.Replace(made.data, names.data) != 0 || dos.Replace(made.index, names.index) != 0 ||
      dos.CommitDirectory(names.data) != 0) {
    err << "vocatix-lists: putting the new files in place failed; run repair again\n";
    return 1;
  }
  out << "rebuilt " << block << ": " << kept << " employers\n";
  return lost ? 1 : 0;
}

}  // namespace vx::lists
