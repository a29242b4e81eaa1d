#include "list_tool/duplicates.h"

#include "employer/employer_list.h"
#include "list_tool/messages.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::lists {

std::string DuplicateKey(const EmployerRecord& employer) {
  std::string key;
  for (const std::string* part : {&employer.Company, &employer.LastName, &employer.FirstName}) {
    for (char c : *part)
      if (c != ' ' && c != '\t') key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    key.push_back('\x01');  // "Ann Lee" and "Annl Ee" stay apart
  }
  return key;
}

void DuplicateFinder::AddListed(const EmployerRecord& employer) { first_.emplace(DuplicateKey(employer), 0); }

std::optional<std::string> DuplicateFinder::Seen(const EmployerRecord& employer, int line) {
  const auto [at, added] = first_.emplace(DuplicateKey(employer), line);
  if (added) return std::nullopt;
  return at->second == 0 ? std::string("the list") : "line " + std::to_string(at->second);
}

bool ReadListedEmployers(Dos& dos, const std::string& block, DuplicateFinder& finder, std::string& error) {
  const auto attrs = dos.GetAttributes(FileNamesOf(block).data);
  if (!attrs.ok() || attrs.value.directory) return true;  // the import makes it
  Engine engine(dos);
  engine.StartEngine(30000, 0);
  FileBlock* handle = nullptr;
  ListResult opened = OpenEmployerList(engine, handle, block, true, false);
  if (opened.error == engine_error::kJournalReadOnly) opened = OpenEmployerList(engine, handle, block, false, true);
  if (!opened.ok()) {
    error = OpenFailure(block, opened);
    return false;
  }
  int32_t number = 0;
  std::string key;
  EmployerBytes bytes{};
  engine.ResetPosition(handle, kCompanyIndex);
  while (true) {
    engine.StepForward(handle, kCompanyIndex, number, key);
    if (engine.EngineError == engine_error::kEndOfIndex) break;
    if (engine.EngineOk) engine.ReadRecord(handle, number, bytes);
    if (!engine.EngineOk) {
      error = "reading " + block + " failed: " + ErrorMessage(engine.EngineError);
      engine.CloseBlock(handle);
      return false;
    }
    finder.AddListed(DecodeEmployer(bytes));
  }
  engine.CloseBlock(handle);
  return true;
}

}  // namespace vx::lists
