// One contact as a file gives it, before it is checked: the employer's sixteen fields as UTF-8
// text, each with the column it came from, so that a problem can name what the user sees.
#pragma once

#include <array>
#include <string>

namespace vx::list_tool {

// The fields in the order of kColumns (the export's columns).
enum ContactField : size_t {
  kLockedField,
  kSalutationField,
  kFirstNameField,
  kMiddleInitialField,
  kLastNameField,
  kTitleField,
  kCompanyField,
  kAddress1Field,
  kAddress2Field,
  kStateField,
  kJobFunctionsField,
  kPhoneField,
  kFaxField,
  kNotes1Field,
  kNotes2Field,
  kNotes3Field,
  kFieldCount
};

struct ContactRow {
  int line = 0;  // where the contact starts in its file (1-based)
  std::array<std::string, kFieldCount> values;
  std::array<std::string, kFieldCount> columns;  // where each value came from; empty: nowhere
  // A second street line ("Suite 210"), which joins Address1 when it fits and goes on the
  // first empty notes line when it does not.
  std::string street2, street2Column;
  // Bytes at the end of Address2 that a cut leaves whole: the country of an address abroad.
  size_t address2Kept = 0;

  // Empty again, its strings' room kept for the next contact.
  void Clear() {
    for (size_t f = 0; f < kFieldCount; ++f) {
      values[f].clear();
      columns[f].clear();
    }
    street2.clear();
    street2Column.clear();
    address2Kept = 0;
  }
};

// The first character of UTF-8 text (an initial), whole however many bytes it takes.
inline std::string FirstCharacter(const std::string& utf8) {
  size_t end = utf8.empty() ? 0 : 1;
  while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
  return utf8.substr(0, end);
}

}  // namespace vx::list_tool
