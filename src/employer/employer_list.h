// An employer list as the storage engine holds it: a block of 351-byte employer records with
// one company index (key length 31, duplicates allowed). Opening checks that shape before
// anything else is read; each of the three changes keeps record and company key together as
// one transaction of the list's journal (the record first, its key second), so that a crash or
// a failure part way leaves the employer wholly as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "host/dos.h"
#include "store/engine.h"

namespace vx {

extern const BlockShape kEmployerListShape;

// What a change or an open came to: 0, or the engine error of the step that failed.
struct [[nodiscard]] ListResult {
  uint16_t error = 0;
  bool notAList = false;  // the files hold a block of another shape (error is kBlockDamaged)
  uint16_t cause = 0;     // why a journaled change was undone (Engine::RollbackCause)
  bool ok() const { return error == 0; }
};

// Who opens a list for changing, named in the owner note beside it while it is open
// (owner_note.h), so that a program the list's lock refuses can say who has it.
struct ListHolder {
  Dos& dos;
  std::string program;  // "VOCATIX", "vocatix-lists import"
};

// Makes a new, empty list. One that exists is replaced, unless `keepExisting` (a list made
// where there was none: another program may have made one meanwhile, which is kept).
ListResult CreateEmployerList(Engine& engine, const std::string& name, bool keepExisting = false);
// With a `holder`, a list opened for changing carries its owner note until CloseEmployerList.
ListResult OpenEmployerList(Engine& engine, FileBlock*& handle, const std::string& name, bool readOnly, bool journaled,
                            const ListHolder* holder = nullptr);
// Takes the holder's note away, then closes the list (the engine's status tells how that went).
// REQUIRES: `handle` from OpenEmployerList, open.
void CloseEmployerList(Engine& engine, FileBlock*& handle, Dos& dos);

// Stores the record, then its company key; `recordNumber` receives the record's number.
// When the key cannot go in, the record goes too (no record without its entry).
ListResult AddEmployer(Engine& engine, FileBlock* list, const EmployerRecord& employer, int32_t& recordNumber);
// Several employers as one change (an import's batch): on a journaled list one transaction,
// committed with one set of flushes, so that a crash or a failure leaves all of them or none.
// A list without a journal takes them one by one; `added` counts those that went in (on a
// journaled list all or, after a failure, none).
// They come encoded, one at a time from `next` (false when none is left): an import has them so,
// and neither decoding them nor holding a batch of them in memory would pay.
ListResult AddEmployers(Engine& engine, FileBlock* list, const std::function<bool(EmployerBytes&)>& next,
                        size_t& added);
// Writes the record; moves its entry when the company key changed (old key out, new key in;
// should a step fail, record and entry are as they were).
ListResult ChangeEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& before,
                          const EmployerRecord& after);
// Frees the record, then removes its key (`employer` is the record as it was stored).
ListResult RemoveEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& employer);

// Whether an engine error can mean that a list's files disagree with each other, so that
// `vocatix-lists repair` is the advice; other errors (a full disk, a refused permission)
// leave the files as they were and have a plain cause.
bool MayNeedRepair(uint16_t error);

}  // namespace vx
