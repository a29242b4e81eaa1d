// vocatix-lists mailings [TEXT]: the mailing record, newest first.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "employer/mailing_record.h"
#include "host/cp437.h"
#include "list_tool/commands.h"

namespace vx::list_tool {
namespace {

// Program characters as they are compared: lower case, accented letters plain (MÜLLER, Müller
// and muller are one name).
std::string Folded(std::string_view cp437) {
  std::string folded;
  folded.reserve(cp437.size());
  for (const char c : cp437) {
    const char plain = PlainLetterOf(static_cast<uint8_t>(c));
    folded += plain ? plain : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

}  // namespace

int Mailings(Dos& dos, const std::string& text, std::ostream& out, std::ostream& err) {
  size_t unmapped = 0;
  const std::string wanted = Folded(Utf8ToCp437(text, unmapped).value_or(text));
  auto holds = [&](const std::string& field) { return Folded(field).find(wanted) != std::string::npos; };
  // Only the mailings asked for are kept: the record may be far larger than they are.
  std::vector<Mailing> mailings;
  const MailingReading reading = ForEachMailing(dos, 0, [&](Mailing& m) {
    if (wanted.empty() || holds(m.company) || holds(m.name)) mailings.push_back(std::move(m));
  });
  if (!reading.why.empty()) {
    err << "vocatix-lists: " << kMailingsFile << " cannot be read: " << reading.why << "\n";
    return 1;
  }
  // Appended in time order: the newest are last; a stable sort keeps a second's lines in order.
  std::stable_sort(mailings.begin(), mailings.end(),
                   [](const Mailing& a, const Mailing& b) { return a.when > b.when; });
  for (const Mailing& m : mailings) out << Cp437ToUtf8(MailingText(m)) << "\n";
  if (reading.passedOver > 0)
    err << "vocatix-lists: " << reading.passedOver << (reading.passedOver == 1 ? " line" : " lines") << " of "
        << kMailingsFile << (reading.passedOver == 1 ? " is" : " are") << " not a mailing and "
        << (reading.passedOver == 1 ? "was" : "were") << " passed over\n";
  if (mailings.empty())
    err << "vocatix-lists: no mailings" << (text.empty() ? "" : " to \"" + text + "\"") << " in " << kMailingsFile
        << "\n";
  return 0;
}

}  // namespace vx::list_tool
