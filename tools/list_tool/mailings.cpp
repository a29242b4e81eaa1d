// vocatix-lists mailings [COMPANY]: the mailing record, newest first.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "employer/mailing_record.h"
#include "host/cp437.h"
#include "list_tool/commands.h"

namespace vx::lists {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int Mailings(Dos& dos, const std::string& company, std::ostream& out, std::ostream& err) {
  std::string why;
  std::vector<Mailing> mailings = ReadMailings(dos, why);
  if (!why.empty()) {
    err << "vocatix-lists: " << kMailingsFile << " cannot be read: " << why << "\n";
    return 1;
  }
  const std::string wanted = Lower(company);
  // Appended in time order: the newest are last; a stable sort keeps a second's lines in order.
  std::stable_sort(mailings.begin(), mailings.end(),
                   [](const Mailing& a, const Mailing& b) { return a.when > b.when; });
  size_t shown = 0;
  for (const Mailing& m : mailings) {
    const std::string name = Cp437ToUtf8(m.company);
    if (!wanted.empty() && Lower(name).find(wanted) == std::string::npos) continue;
    out << m.when << "  " << m.what << "  " << name;
    if (!m.name.empty()) out << ", " << Cp437ToUtf8(m.name);
    if (!m.letter.empty()) out << "  " << Cp437ToUtf8(m.letter);
    out << "  -> " << Cp437ToUtf8(m.output) << "\n";
    ++shown;
  }
  if (shown == 0)
    err << "vocatix-lists: no mailings" << (company.empty() ? "" : " to \"" + company + "\"") << " in " << kMailingsFile
        << "\n";
  return 0;
}

}  // namespace vx::lists
