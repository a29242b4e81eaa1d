// Each employer's mailings in short, for the browser: how many there were, and the day and the
// letter (or label, envelope) of the latest. mailings.csv can grow large over the campaigns of
// years, so it is read whole once a run; after that only what was appended since is read (the
// record only ever grows at its end). A file that is not the one read before (shorter, or its
// bytes before the end read differ) is read again from its start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "employer/mailing_record.h"

namespace vx {

struct MailedSoFar {
  uint32_t count = 0;
  std::string day;     // of the latest: "2026-12-14"
  std::string letter;  // of the latest: the letter file, else what it was ("envelope")
};

class MailingSummary {
 public:
  // Brings the summary up to date with the file; what could not be read leaves it as it was.
  void Refresh(Dos& dos);
  // Nothing when the employer of `company` and `name` (as MailingOf has them) was never mailed.
  std::optional<MailedSoFar> Find(std::string_view company, std::string_view name) const;

 private:
  struct Entry {
    uint32_t count = 0;
    char day[10] = {};
    uint32_t letter = 0;  // in letters_
  };
  void Take(const Mailing& mailing);
  void Clear();

  std::unordered_map<std::string, Entry> byKey_;  // by MailingKey
  // Letter names and kinds, each once: a campaign has a few, its mailings many.
  std::vector<std::string> letters_;
  std::unordered_map<std::string, uint32_t> letterIndex_;
  std::string key_;  // the key of the mailing at hand, its memory kept
  int64_t readTo_ = 0;
  std::string lastBytes_;   // the file's bytes just before readTo_, to know it again
  bool readAgain_ = false;  // the last reading failed part of the way
};

}  // namespace vx
