// Contacts as vCard files (.vcf) hold them: versions 3.0 and 4.0 read (2.1's quoted-printable
// values too), 4.0 written. What an employer has goes both ways: N, ORG, TITLE, the work ADR,
// the work and fax TEL, NOTE (its three lines the three notes), and the list's own Locked and
// JobFunctions as X-VOCATIX-LOCKED and X-VOCATIX-JOB-FUNCTIONS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "employer/employer.h"
#include "list_tool/contact_row.h"
#include "list_tool/text_encoding.h"

namespace vx::lists {

struct VcardFile {
  std::vector<ContactRow> contacts;  // each with the line of its BEGIN:VCARD
  std::vector<std::string> unread;   // properties nothing takes, once each, in order met
  std::vector<std::string> errors;   // "line 7: ..." for cards that cannot be read
};

// Every card of the text. Values are UTF-8 unless a CHARSET parameter names another character
// set; `encoding` is for a file that says nothing (UTF-8 by default).
VcardFile ReadVcards(std::string_view text, Encoding encoding);

// One employer as a vCard 4.0, lines folded at 75 octets, CR LF ends.
std::string VcardOf(const EmployerRecord& employer);

}  // namespace vx::lists
