#include "list_tool/duplicates.h"

#include <algorithm>
#include <string_view>

#include "employer/employer_list.h"
#include "list_tool/messages.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::lists {

// Only ASCII letters are lowered and only spaces and tabs dropped: company "Acme Co", last "Lee",
// first "Ann" give acmeco, lee and ann, each followed by byte 1.
std::string DuplicateKey(const EmployerRecord& employer) {
  std::string key;
  key.reserve(employer.Company.size() + employer.LastName.size() + employer.FirstName.size() + 3);
  for (const std::string* part : {&employer.Company, &employer.LastName, &employer.FirstName}) {
    for (char c : *part)
      if (c != ' ' && c != '\t') key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    key.push_back('\x01');  // "Ann Lee" and "Annl Ee" stay apart
  }
  return key;
}

std::optional<int> DuplicateFinder::Remember(const std::string& key, int line) {
  // Growing before half the slots are used leaves an empty slot for every probe to stop on; the
  // first call grows the empty table to 1024.
  if ((met_.size() + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = std::hash<std::string>{}(key);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    // A slot's met is one more than its key's index in met_, so zero marks an empty slot.
    if (slot.met == 0) {
      met_.push_back(Met{hash, keys_.size(), key.size(), line});
      slot = Slot{hash, static_cast<uint32_t>(met_.size())};
      keys_ += key;
      return std::nullopt;
    }
    if (slot.hash != hash) continue;
    const Met& met = met_[slot.met - 1];
    // An equal key returns its first line and stores nothing, so every later repeat points at the
    // first.
    if (std::string_view(keys_).substr(met.at, met.size) == key) return met.line;
  }
}

void DuplicateFinder::Grow() {
  // Doubling from 1024 keeps the size a power of two, as the mask needs; keys are re-placed by
  // their stored hashes.
  slots_.assign(std::max<size_t>(1024, slots_.size() * 2), Slot{});
  const size_t mask = slots_.size() - 1;
  for (size_t n = 0; n < met_.size(); ++n) {
    size_t i = met_[n].hash & mask;
    while (slots_[i].met != 0) i = (i + 1) & mask;
    slots_[i] = Slot{met_[n].hash, static_cast<uint32_t>(n + 1)};
  }
}

void DuplicateFinder::AddListed(const EmployerRecord& employer) { Remember(DuplicateKey(employer), 0); }

std::optional<std::string> DuplicateFinder::Seen(const EmployerRecord& employer, int line) {
  const std::optional<int> first = Remember(DuplicateKey(employer), line);
  if (!first) return std::nullopt;
  return *first == 0 ? std::string("the list") : "line " + std::to_string(*first);
}

bool ReadListedEmployers(Dos& dos, const std::string& block, DuplicateFinder& finder, std::string& error) {
  const auto attrs = dos.GetAttributes(FileNamesOf(block).data);
  // A missing data file counts as an empty list.
  if (!attrs.ok() || attrs.value.directory) return true;  // the import makes it
  Engine engine(dos);
  engine.StartEngine(30000, 0);
  FileBlock* handle = nullptr;
  ListResult opened = OpenEmployerList(engine, handle, block, true, false);
  if (opened.error == engine_error::kJournalReadOnly) opened = OpenEmployerList(engine, handle, block, false, true);
  if (!opened.ok()) {
    error = OpenFailure(dos, block, opened);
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
    // A failed step or a failed read ends the walk, and the block is closed before returning.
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
