#include "list_tool/import/duplicates.h"

#include <algorithm>
#include <string_view>

#include "employer/employer_list.h"
#include "list_tool/messages.h"
#include "store/errors.h"

namespace vx::list_tool {

namespace {

// The endings that name a company's legal form, not the company: "Inc.", "GmbH", "S.A.".
constexpr std::string_view kLegalEndings[] = {
    "inc", "incorporated", "corp", "corporation", "co",  "company", "llc", "llp",    "lp",  "pllc", "pc",
    "ltd", "limited",      "plc",  "gmbh",        "ag",  "kg",      "se",  "sa",     "sas", "sarl", "srl",
    "spa", "bv",           "nv",   "ab",          "as",  "asa",     "oy",  "oyj",    "aps", "kk",   "pty",
    "pte", "sl",           "sro",  "sp zoo",      "lda", "ltda",    "bhd", "sdn bhd"};

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
}

// A company's name as duplicates compare it: lower case, without punctuation and blanks, and
// without the legal endings at its end ("NOVO NORDISK, INC" and "Novo Nordisk" are one).
// Dots, apostrophes and slashes join what they stand between ("N.V." is "nv", "A/S" is "as");
// other punctuation parts words. Written onto the key's end, as every row makes a key.
void AddCompany(std::string& key, const std::string& company) {
  const size_t start = key.size();
  for (char c : company) {  // the words, one blank between
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (c == '.' || c == '\'' || c == '/') continue;
    if (IsLetterOrDigit(c))
      key.push_back(c);
    else if (key.size() > start && key.back() != ' ')
      key.push_back(' ');
  }
  if (key.size() > start && key.back() == ' ') key.pop_back();
  // Endings off from the end while a word of the name is left ("Acme Co., Ltd." is "acme").
  for (bool cut = true; cut;) {
    cut = false;
    const std::string_view words = std::string_view(key).substr(start);
    for (std::string_view ending : kLegalEndings) {
      if (words.size() > ending.size() && words.ends_with(ending) && words[words.size() - ending.size() - 1] == ' ') {
        key.resize(key.size() - ending.size() - 1);
        cut = true;
        break;
      }
    }
  }
  key.erase(std::remove(key.begin() + static_cast<std::ptrdiff_t>(start), key.end(), ' '), key.end());
}

}  // namespace

std::string DuplicateKey(const EmployerRecord& employer) {
  std::string key;
  key.reserve(employer.Company.size() + employer.LastName.size() + employer.FirstName.size() + 3);
  AddCompany(key, employer.Company);
  key.push_back('\x01');  // "Ann Lee" and "Annl Ee" stay apart
  for (const std::string* part : {&employer.LastName, &employer.FirstName}) {
    for (char c : *part)
      if (c != ' ' && c != '\t') key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    key.push_back('\x01');
  }
  return key;
}

std::optional<int> DuplicateFinder::Remember(const std::string& key, int line) {
  if ((met_.size() + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = std::hash<std::string>{}(key);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.met == 0) {
      met_.push_back(Met{hash, keys_.size(), key.size(), line});
      slot = Slot{hash, static_cast<uint32_t>(met_.size())};
      keys_ += key;
      return std::nullopt;
    }
    if (slot.hash != hash) continue;
    const Met& met = met_[slot.met - 1];
    if (std::string_view(keys_).substr(met.at, met.size) == key) return met.line;
  }
}

void DuplicateFinder::Grow() {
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

bool ReadListedEmployers(Engine& engine, FileBlock* list, DuplicateFinder& finder, std::string& error) {
  int32_t number = 0;
  std::string key;
  EmployerBytes bytes{};
  EmployerRecord employer;
  engine.ResetPosition(list, kCompanyIndex);
  while (true) {
    engine.StepForward(list, kCompanyIndex, number, key);
    if (engine.EngineError == engine_error::kEndOfIndex) break;
    if (engine.EngineOk) engine.ReadRecord(list, number, bytes);
    if (!engine.EngineOk) {
      error = "reading the list's employers failed: " + ErrorMessage(engine.EngineError);
      return false;
    }
    DecodeEmployerInto(bytes, employer);
    finder.AddListed(employer);
  }
  engine.ResetPosition(list, kCompanyIndex);
  return true;
}

}  // namespace vx::list_tool
