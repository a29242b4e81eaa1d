// What the browser's find looks for, and where in an employer it finds it. Text is compared
// folded: without regard to case, and with the accented letters of the code page taken as
// their plain letters, since a user looking for "Müller" or "Société" may well type neither
// accent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "employer/employer.h"

namespace vx {

// The fields a find looks at, in the order it names the first one holding the text.
enum class FindField : uint8_t { None, Company, FirstName, LastName, Title, Address1, Address2 };
constexpr size_t kFindFieldCount = 6;

// A CP437 byte folded: a-z for A-Z and for the accented letters, other bytes as they are.
uint8_t FoldForFind(uint8_t byte);
std::string FoldForFind(std::string_view text);

class FindText {
 public:
  explicit FindText(std::string_view typed = "");
  bool Empty() const { return folded_.empty(); }
  const std::string& Typed() const { return typed_; }

  // The first field holding the text, in FindField order; None when none does.
  FindField In(const EmployerRecord& record) const;
  // The same on a record's bytes as the list holds them, without decoding the rest.
  FindField In(std::span<const uint8_t, kEmployerRecordSize> bytes) const;

 private:
  FindField InFields(const std::array<std::string_view, kFindFieldCount>& fields) const;

  std::string typed_;
  std::string folded_;
};

}  // namespace vx
