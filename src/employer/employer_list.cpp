#include "employer/employer_list.h"

#include "store/errors.h"

namespace vx {

using namespace engine_error;

const BlockShape kEmployerListShape{static_cast<int32_t>(kEmployerRecordSize), {kCompanyKeyLength}};

ListResult CreateEmployerList(Engine& engine, const std::string& name) {
  engine.CreateBlock(name, static_cast<int32_t>(kEmployerRecordSize), 1, {KeyDefinition{kCompanyKeyLength, true}});
  return {engine.EngineError, false, engine.RollbackCause()};
}

ListResult OpenEmployerList(Engine& engine, FileBlock*& handle, const std::string& name, bool readOnly,
                            bool journaled) {
  engine.OpenBlock(handle, name, readOnly, journaled, &kEmployerListShape);
  if (!engine.EngineOk) handle = nullptr;
  return {engine.EngineError, !engine.EngineOk && engine.ShapeRefused()};
}

ListResult AddEmployer(Engine& engine, FileBlock* list, const EmployerRecord& employer, int32_t& recordNumber) {
  const EmployerBytes bytes = EncodeEmployer(employer);
  engine.InsertRecord(list, recordNumber, bytes);
  if (!engine.EngineOk) return {engine.EngineError, false, engine.RollbackCause()};
  engine.InsertKey(list, kCompanyIndex, recordNumber, CompanyKey(employer, kCompanyIndex));
  const ListResult keyed{engine.EngineError, false, engine.RollbackCause()};
  // A record whose key could not go in would be found by no walk: take it out again.
  if (!keyed.ok()) engine.RemoveRecord(list, recordNumber);
  return keyed;
}

ListResult ChangeEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& before,
                          const EmployerRecord& after) {
  const EmployerBytes bytes = EncodeEmployer(after);
  engine.WriteRecord(list, recordNumber, bytes);
  if (!engine.EngineOk) return {engine.EngineError, false, engine.RollbackCause()};
  const std::string oldKey = CompanyKey(before, kCompanyIndex);
  const std::string newKey = CompanyKey(after, kCompanyIndex);
  if (oldKey == newKey) return {};
  engine.RemoveKey(list, kCompanyIndex, recordNumber, oldKey);
  if (!engine.EngineOk) return {engine.EngineError, false, engine.RollbackCause()};
  engine.InsertKey(list, kCompanyIndex, recordNumber, newKey);
  const ListResult keyed{engine.EngineError, false, engine.RollbackCause()};
  // The entry goes back where it was, so that the record can still be found.
  if (!keyed.ok()) engine.InsertKey(list, kCompanyIndex, recordNumber, oldKey);
  return keyed;
}

ListResult RemoveEmployer(Engine& engine, FileBlock* list, int32_t recordNumber, const EmployerRecord& employer) {
  engine.RemoveRecord(list, recordNumber);
  if (!engine.EngineOk) return {engine.EngineError, false, engine.RollbackCause()};
  engine.RemoveKey(list, kCompanyIndex, recordNumber, CompanyKey(employer, kCompanyIndex));
  return {engine.EngineError, false, engine.RollbackCause()};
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
