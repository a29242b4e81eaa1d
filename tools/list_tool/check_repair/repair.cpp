// vocatix-lists repair: a list that cannot be opened, or whose index disagrees with its
// records, is rebuilt from its records. The rules:
//  1. Nothing is lost silently: whatever repair leaves out is named, and when it might have
//     been an employer the exit code is 1.
//  2. The files are changed only by what opening the list would do anyway (clearing the
//     in-use flag, rolling back the journal, moving aside a journal that is none), and by
//     setting right a header that gives another shape than an employer list's (list_shape.h;
//     the rollback needs it), until the rebuilt files are whole and on the disk; then they
//     take the old files' places as one step (list_replacement.h). On any failure before that
//     the list is as it was, but for those.
//  3. What the data file holds is taken from its slots, as many as its header counts when
//     the header is sound, else as many as the file holds (slot_survey.h); what is found is
//     said.
//  4. The list is locked from start to end: no other program opens it while it is mended.
#include <optional>

#include "employer/employer_list.h"
#include "employer/owner_note.h"
#include "list_tool/check_repair/list_file_reader.h"
#include "list_tool/check_repair/list_lock.h"
#include "list_tool/check_repair/list_replacement.h"
#include "list_tool/check_repair/list_shape.h"
#include "list_tool/check_repair/rebuilt_list.h"
#include "list_tool/check_repair/slot_survey.h"
#include "list_tool/commands.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/file_layout.h"

namespace vx::list_tool {
namespace {

std::string ErrorText(uint16_t error) { return "error " + std::to_string(error) + ": " + EngineErrorMeaning(error); }

// When repair cannot finish: the list's files are as they were, and an export may still save
// what can be read.
int CannotRebuild(const std::string& block, const std::string& why, std::ostream& err) {
  err << "vocatix-lists: cannot rebuild " << block << ": " << why << "; nothing was changed. "
      << "What can still be read may be saved with: vocatix-lists export " << block << " FILE.csv\n";
  return 1;
}

// A name beside `name` that no file has yet, for keeping a copy.
std::string UnusedName(Dos& dos, const std::string& name) {
  for (int n = 1;; ++n) {
    const std::string candidate = name + ".saved" + (n == 1 ? "" : "-" + std::to_string(n));
    if (!dos.GetAttributes(candidate).ok()) return candidate;
  }
}

// Moves the journal out of the way, kept for a person to look at.
bool SetJournalAside(Dos& dos, const BlockFileNames& names, std::string& saved) {
  saved = UnusedName(dos, names.journal);
  return dos.Rename(names.journal, saved) == 0 && dos.CommitDirectory(saved) == 0;
}

// `wasSet` tells whether the flag was set: the header's counts were then not written since.
bool ClearInUseFlag(Dos& dos, const BlockFileNames& names, bool& wasSet, std::ostream& out, std::ostream& err) {
  {
    ListFileReader data(dos, names.data);
    const uint8_t* header = data.Read(0, kDataHeaderSize);
    wasSet = header && header[field_at::kInUse] != 0;
    if (!wasSet) return true;
  }
  auto file = dos.Open(names.data, OpenMode::ReadWrite);
  const uint8_t zero = 0;
  const bool cleared =
      file.ok() && dos.WriteAt(file.value, field_at::kInUse, &zero, 1).ok() && dos.Commit(file.value) == 0;
  if (file.ok()) dos.Close(file.value);
  if (!cleared) {
    err << "vocatix-lists: cannot clear the in-use flag of " << names.data << "; nothing else was changed\n";
    return false;
  }
  out << "cleared the in-use flag\n";
  return true;
}

// Step 1: what opening would do. False when the list cannot be brought that far. `headerSuspect`
// tells whether the header may not have been written since the last change (slot_survey.h).
bool Recover(Dos& dos, const std::string& block, const BlockFileNames& names, const EngineOptions& engineOptions,
             bool& headerSuspect, std::ostream& out, std::ostream& err) {
  if (!ClearInUseFlag(dos, names, headerSuspect, out, err)) return false;
  const auto journal = dos.Open(names.journal, OpenMode::ReadOnly);
  std::string saved;
  if (!journal.ok()) {
    if (journal.error == dos_error::kFileNotFound || journal.error == dos_error::kPathNotFound) return true;
    // A directory, a device or a pipe where the journal belongs: no open of the list gets past it.
    if (!SetJournalAside(dos, names, saved)) {
      err << "vocatix-lists: " << names.journal << " is no journal the list can use, and it cannot be moved aside\n";
      return false;
    }
    out << names.journal << " is no journal (a directory, a device or a pipe, or unreadable): moved aside as " << saved
        << "\n";
    return true;
  }
  const auto size = dos.Seek(journal.value, 0, SeekOrigin::End);
  dos.Close(journal.value);
  if (size.ok() && size.value <= 1) return true;
  Engine engine(dos);
  engine.Start(engineOptions);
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
  headerSuspect = true;
  if (!SetJournalAside(dos, names, saved)) {
    err << "vocatix-lists: the journal cannot be replayed (" << ErrorText(error) << ") nor moved aside\n";
    return false;
  }
  out << "the journal could not be replayed (" << ErrorText(error) << "); kept as " << saved
      << ", the list is rebuilt from its records\n";
  return true;
}

// The data file's header as an employer list's: one whose shape fields were damaged is set
// right (list_shape.h), and that is said. False, with `why`, when the files are no such list.
bool TakeListShape(Dos& dos, const BlockFileNames& names, bool& setRight, std::ostream& out, std::string& why) {
  const ListShape shape = ShapeOf(dos, names);
  setRight = false;
  if (!shape.employerList) {
    why = shape.why;
    return false;
  }
  if (shape.wrong.empty()) return true;
  if (!SetShapeRight(dos, names.data)) {
    why = "the header of " + names.data + " cannot be set right";
    return false;
  }
  setRight = true;
  out << "the header of " << names.data << " said " << shape.wrong
      << ": set right to an employer list's shape (351-byte records, one index of key length 31)\n";
  return true;
}

// Step 3: the employers of the data file into the rebuilt one.
bool RebuildDataFile(Dos& dos, const BlockFileNames& names, const BlockFileNames& rebuilt, const CountWitness& witness,
                     std::ostream& out, SlotSurvey& survey, std::string& why) {
  ListFileReader data(dos, names.data);
  RebuiltDataFile fresh(dos, rebuilt.data);
  const auto keep = [&](int32_t, const uint8_t* slot) { return fresh.Add(slot); };
  if (!SurveySlots(data, witness, out, keep, survey, why)) return false;
  if (fresh.Finish()) return true;
  why = "the rebuilt data file cannot be written";
  return false;
}

}  // namespace

int Repair(Dos& dos, const std::string& block, std::ostream& out, std::ostream& err,
           const EngineOptions& engineOptions) {
  const BlockFileNames names = FileNamesOf(block);
  // Held to the end: the engine's opens below go through the same Dos and share it.
  const ListLock lock(dos, block, true);
  if (lock.InUse()) {
    err << "vocatix-lists: " << InUseMessage(dos, block) << "\n";
    return 1;
  }
  const std::string rebuiltBlock = RebuiltBlockOf(names);
  const BlockFileNames rebuilt = FileNamesOf(rebuiltBlock);
  ListReplacement replacement(dos, names, rebuiltBlock);
  // Made after the replacement: it goes before the rebuilt files' lock is let go.
  std::optional<HeldOwnerNote> note;
  if (lock.Held()) note.emplace(dos, names.data, "vocatix-lists repair");
  std::string why;
  if (replacement.Interrupted()) {
    if (!replacement.Finish(why)) {
      err << "vocatix-lists: " << why << "; run the repair again\n";
      return 1;
    }
    out << "put in place the rebuilt files of a repair that was stopped\n";
  }
  CountWitness witness;
  if (!TakeListShape(dos, names, witness.headerSuspect, out, why)) return CannotRebuild(block, why, err);
  bool neverClosed = false;
  if (!Recover(dos, block, names, engineOptions, neverClosed, out, err)) return 1;
  witness.headerSuspect = witness.headerSuspect || neverClosed;
  witness.indexedEntries = IndexedEntries(dos, names.index);

  // The rebuilt files beside the old ones, then keyed through the engine.
  auto cleanUp = [&] {
    dos.Delete(rebuilt.data);
    dos.Delete(rebuilt.index);
  };
  SlotSurvey survey;
  if (!RebuildDataFile(dos, names, rebuilt, witness, out, survey, why)) {
    cleanUp();
    return CannotRebuild(block, why, err);
  }
  if (!WriteEmptyIndex(dos, rebuilt.index)) {
    cleanUp();
    return CannotRebuild(block, "the rebuilt index cannot be written", err);
  }
  if (const uint16_t keyed = KeyRebuiltList(dos, rebuiltBlock, survey.kept, engineOptions)) {
    cleanUp();
    return CannotRebuild(block, "building the rebuilt index failed: " + ErrorText(keyed), err);
  }
  bool begun = false;
  if (!replacement.PutInPlace(why, begun)) {
    if (begun) {
      err << "vocatix-lists: " << why << "; the list cannot be opened until the repair is run again\n";
      return 1;
    }
    cleanUp();
    return CannotRebuild(block, why, err);
  }
  out << "rebuilt " << block << ": " << survey.kept << " employers\n";
  return survey.LeftOutAnEmployer() ? 1 : 0;
}

}  // namespace vx::list_tool
