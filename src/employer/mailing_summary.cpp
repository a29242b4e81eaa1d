#include "employer/mailing_summary.h"

#include <algorithm>
#include <cstring>

#include "employer/employer.h"

namespace vx {
namespace {

// Enough of the bytes before the end read to tell a file replaced or rewritten from the one
// read, which only grew.
constexpr int64_t kKnownBytes = 64;

// The file's bytes [from, from + count), or nothing when they cannot be read.
std::optional<std::string> BytesAt(Dos& dos, DosHandle file, int64_t from, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  if (!dos.Seek(file, from, SeekOrigin::Start).ok()) return std::nullopt;
  const auto got = dos.Read(file, bytes.data(), bytes.size());
  if (!got.ok() || got.value != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

void MailingSummary::Clear() {
  byKey_.clear();
  letters_.clear();
  letterIndex_.clear();
  readTo_ = 0;
  lastBytes_.clear();
  readAgain_ = false;
}

void MailingSummary::Take(const Mailing& m) {
  SetMailingKey(key_, m.company, m.name);
  auto found = byKey_.find(key_);
  if (found == byKey_.end()) found = byKey_.emplace(key_, Entry{}).first;
  Entry& entry = found->second;
  ++entry.count;
  const std::string& letter = m.letter.empty() ? m.what : m.letter;
  const auto [at, added] = letterIndex_.try_emplace(letter, static_cast<uint32_t>(letters_.size()));
  if (added) letters_.push_back(letter);
  entry.letter = at->second;
  std::memset(entry.day, ' ', sizeof entry.day);
  std::memcpy(entry.day, m.when.data(), std::min(m.when.size(), sizeof entry.day));
}

void MailingSummary::Refresh(Dos& dos) {
  const auto opened = dos.Open(kMailingsFile, OpenMode::ReadOnly);
  if (!opened.ok()) {
    if (opened.error == dos_error::kFileNotFound) Clear();
    return;
  }
  const auto size = dos.Seek(opened.value, 0, SeekOrigin::End);
  bool same = !readAgain_ && size.ok() && size.value >= readTo_;
  if (same && readTo_ > 0) {
    const int64_t known = std::min(readTo_, kKnownBytes);
    same = BytesAt(dos, opened.value, readTo_ - known, known) == lastBytes_;
  }
  dos.Close(opened.value);
  if (!size.ok() || (same && size.value == readTo_)) return;
  if (!same) Clear();
  const MailingReading reading = ForEachMailing(dos, readTo_, [this](Mailing& m) { Take(m); });
  readAgain_ = !reading.why.empty();  // taken in part: from the start next time
  if (readAgain_) return;
  readTo_ = reading.end;
  // The last bytes taken in, to know the file next time.
  const auto again = dos.Open(kMailingsFile, OpenMode::ReadOnly);
  if (!again.ok()) return;
  const int64_t known = std::min(readTo_, kKnownBytes);
  lastBytes_ = BytesAt(dos, again.value, readTo_ - known, known).value_or("");
  dos.Close(again.value);
}

std::optional<MailedSoFar> MailingSummary::Find(std::string_view company, std::string_view name) const {
  const auto found = byKey_.find(MailingKey(company, name));
  if (found == byKey_.end()) return std::nullopt;
  const Entry& e = found->second;
  return MailedSoFar{e.count, TrimTrailingBlanks(std::string_view(e.day, sizeof e.day)), letters_[e.letter]};
}

}  // namespace vx
