#include "browse/find_text.h"

#include <algorithm>

#include "host/cp437.h"

namespace vx {
namespace {

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
  for (int b = 'A'; b <= 'Z'; ++b) table[static_cast<size_t>(b)] = static_cast<uint8_t>(b - 'A' + 'a');
  for (int b = kFirstAccentedLetter; b <= kLastAccentedLetter; ++b)  // an accented letter as typed plain
    if (const char plain = PlainLetterOf(static_cast<uint8_t>(b)))
      table[static_cast<size_t>(b)] = static_cast<uint8_t>(plain);
  return table;
}
constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// Where the six fields stand in a record's bytes (employer.h): a length byte, then the text.
struct RawField {
  size_t offset, capacity;
};
constexpr RawField kRawFields[kFindFieldCount] = {{68, 31}, {9, 10}, {22, 13}, {36, 31}, {100, 31}, {132, 31}};

}  // namespace

uint8_t FoldForFind(uint8_t byte) { return kFold[byte]; }

std::string FoldForFind(std::string_view text) {
  std::string folded(text.size(), ' ');
  for (size_t i = 0; i < text.size(); ++i) folded[i] = static_cast<char>(kFold[static_cast<uint8_t>(text[i])]);
  return folded;
}

FindText::FindText(std::string_view typed) : typed_(typed), folded_(FoldForFind(typed)) {}

FindField FindText::In(const EmployerRecord& r) const {
  return InFields({r.Company, r.FirstName, r.LastName, r.Title, r.Address1, r.Address2});
}

FindField FindText::In(std::span<const uint8_t, kEmployerRecordSize> bytes) const {
  std::array<std::string_view, kFindFieldCount> fields;
  for (size_t i = 0; i < kFindFieldCount; ++i) {
    const RawField& f = kRawFields[i];
    // Untrusted: a damaged length byte is taken as the capacity, as decoding does.
    fields[i] = std::string_view(reinterpret_cast<const char*>(bytes.data() + f.offset + 1),
                                 std::min<size_t>(bytes[f.offset], f.capacity));
  }
  return InFields(fields);
}

FindField FindText::InFields(const std::array<std::string_view, kFindFieldCount>& fields) const {
  if (folded_.empty()) return FindField::None;
  const size_t length = folded_.size();
  const auto* wanted = reinterpret_cast<const uint8_t*>(folded_.data());
  for (size_t i = 0; i < kFindFieldCount; ++i) {
    const auto* text = reinterpret_cast<const uint8_t*>(fields[i].data());
    if (fields[i].size() < length) continue;
    // Folded a byte at a time where the first byte fits: nothing is copied for the great many
    // records a find passes over.
    for (size_t at = 0, last = fields[i].size() - length; at <= last; ++at) {
      if (kFold[text[at]] != wanted[0]) continue;
      size_t k = 1;
      while (k < length && kFold[text[at + k]] == wanted[k]) ++k;
      if (k == length) return static_cast<FindField>(i + 1);
    }
  }
  return FindField::None;
}

}  // namespace vx
