#include "employer/employer_list.h"

#include "employer/owner_note.h"
#include "store/errors.h"

namespace vx {

using namespace engine_error;

const BlockShape kEmployerListShape{static_cast<int32_t>(kEmployerRecordSize), {kCompanyKeyLength}};

ListResult CreateEmployerList(Engine& engine, const std::string& name, bool keepExisting) {
  engine.CreateBlock(name, static_cast<int32_t>(kEmployerRecordSize), 1, {KeyDefinition{kCompanyKeyLength, true}},
                     keepExisting);
  return {engine.EngineError, false, engine.RollbackCause()};
}

ListResult OpenEmployerList(Engine& engine, FileBlock*& handle, const std::string& name, bool readOnly, bool journaled,
                            const ListHolder* holder) {
  engine.OpenBlock(handle, name, readOnly, journaled, &kEmployerListShape);
  if (!engine.EngineOk) handle = nullptr;
  const ListResult opened{engine.EngineError, !engine.EngineOk && engine.ShapeRefused()};
  // The lock is this program's now (a reader's is shared: it names no one).
  if (opened.ok() && holder && !readOnly)
    WriteOwnerNote(holder->dos, FileNamesOf(name).data, NoteOfThisProcess(holder->program));
  return opened;
}

void CloseEmployerList(Engine& engine, FileBlock*& handle, Dos& dos) {
  // While the lock is still held: no other program's note can stand there yet.
  if (handle) RemoveOwnerNote(dos, handle->dataFile.path);
  engine.CloseBlock(handle);
}

namespace {

ListResult Outcome(const Engine& engine) { return {engine.EngineError, false, engine.RollbackCause()}; }

// One employer change as one transaction of the list's journal, so that a crash or a failure
// part way leaves the employer wholly as it was. A list without a journal cannot undo: there
// the steps that went in are taken out again by hand (`undo`), as far as that goes.
class EmployerChange {
 public:
  EmployerChange(Engine& engine, FileBlock* list) : engine_(engine), list_(list) {
    engine_.BeginTransaction(list_);
    began_ = Outcome(engine_);
  }
  ~EmployerChange() {
    if (engine_.InTransaction(list_)) engine_.AbortTransaction(list_);
  }
  EmployerChange(const EmployerChange&) = delete;
  EmployerChange& operator=(const EmployerChange&) = delete;

  const ListResult& Began() const { return began_; }
  // A step failed: a journaled list has taken the whole change back already (or does now);
  // the others run `undo`.
  template <typename Undo>
  ListResult Failed(ListResult failure, Undo undo) {
    if (engine_.InTransaction(list_)) {
      engine_.AbortTransaction(list_);
      if (!engine_.EngineOk) return Outcome(engine_);  // not even undone: worse than the failure
    } else if (!list_->journaled) {
      undo();
    }
    return failure;
  }
  ListResult Commit() {
    engine_.CommitTransaction(list_);
    return Outcome(engine_);
  }

 private:
  Engine& engine_;
  FileBlock* list_;
  ListResult began_;
};

// The record, then its key; on failure, in a list without a journal, the record out again.
ListResult InsertEmployer(Engine& engine, EmployerChange& change, FileBlock* list, const EmployerBytes& bytes,
                          int32_t& recordNumber) {
  engine.InsertRecord(list, recordNumber, bytes);
  if (!engine.EngineOk) return change.Failed(Outcome(engine), [] {});
  engine.InsertKey(list, kCompanyIndex, recordNumber, CompanyKeyOf(bytes));
  // A record whose key could not go in would be found by no walk: take it out again.
  if (!engine.EngineOk) return change.Failed(Outcome(engine), [&] { engine.RemoveRecord(list, recordNumber); });
  return {};
}

ListResult AddEncodedEmployer(Engine& engine, FileBlock* list, const EmployerBytes& employer, int32_t& recordNumber) {
  EmployerChange change(engine, list);
  if (!change.Began().ok()) return change.Began();
  if (const ListResult inserted = InsertEmployer(engine, change, list, employer, recordNumber); !inserted.ok())
    return inserted;
  return change.Commit();
}

}  // namespace

ListResult AddEmployer(Engine& engine, FileBlock* list, const EmployerRecord& employer, int32_t& recordNumber) {
  return AddEncodedEmployer(engine, list, EncodeEmployer(employer), recordNumber);
}

ListResult AddEmployers(Engine& engine, FileBlock* list, const std::function<bool(EmployerBytes&)>& next,
                        size_t& added) {
  added = 0;
  EmployerBytes employer{};
  if (!list->journaled) {
    while (next(employer)) {
      int32_t number = 0;
      if (const ListResult result = AddEncodedEmployer(engine, list, employer, number); !result.ok()) return result;
      ++added;
    }
    return {};
  }
  EmployerChange change(engine, list);
  if (!change.Began().ok()) return change.Began();
  size_t taken = 0;
  for (; next(employer); ++taken) {
    int32_t number = 0;
    if (const ListResult inserted = InsertEmployer(engine, change, list, employer, number); !inserted.ok())
      return inserted;
  }
  const ListResult committed = change.Commit();
  if (committed.ok()) added = taken;
  return committed;
}

ListResult ChangeEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& before,
                          const EmployerRecord& after) {
  EmployerChange change(engine, list);
  if (!change.Began().ok()) return change.Began();
  const EmployerBytes bytes = EncodeEmployer(after);
  engine.WriteRecord(list, recordNumber, bytes);
  if (!engine.EngineOk) return change.Failed(Outcome(engine), [] {});
  const std::string oldKey = CompanyKey(before, kCompanyIndex);
  const std::string newKey = CompanyKey(after, kCompanyIndex);
  if (oldKey != newKey) {
    engine.RemoveKey(list, kCompanyIndex, recordNumber, oldKey);
    if (!engine.EngineOk) return change.Failed(Outcome(engine), [] {});
    engine.InsertKey(list, kCompanyIndex, recordNumber, newKey);
    // The entry goes back where it was, so that the record can still be found.
    if (!engine.EngineOk)
      return change.Failed(Outcome(engine), [&] { engine.InsertKey(list, kCompanyIndex, recordNumber, oldKey); });
  }
  return change.Commit();
}

ListResult RemoveEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& employer) {
  EmployerChange change(engine, list);
  if (!change.Began().ok()) return change.Began();
  engine.RemoveRecord(list, recordNumber);
  if (!engine.EngineOk) return change.Failed(Outcome(engine), [] {});
  engine.RemoveKey(list, kCompanyIndex, recordNumber, CompanyKey(employer, kCompanyIndex));
  if (!engine.EngineOk) return change.Failed(Outcome(engine), [] {});
  return change.Commit();
}

bool MayNeedRepair(uint16_t error) {
  switch (error) {
    case kBlockDamaged:
    case kHeaderTooManyIndexes:
    case kReadPastEnd:
    case kPageSizeKeyLength:
    case kPageSizeShape:
    case kFreeListDamaged:
    case kJournalDamaged:
    case kEntryNotPresent:
    case kCloseFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace vx
