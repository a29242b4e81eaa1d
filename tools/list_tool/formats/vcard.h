// Contacts as vCard files (.vcf) hold them: versions 3.0 and 4.0 read (2.1's quoted-printable
// values too), 4.0 written. What an employer has goes both ways: N, ORG, TITLE, the work ADR,
// the work and fax TEL, NOTE (its three lines the three notes), and the list's own Locked and
// JobFunctions as X-VOCATIX-LOCKED and X-VOCATIX-JOB-FUNCTIONS.
#pragma once

#include <streambuf>
#include <string>

#include "employer/employer.h"
#include "list_tool/formats/contact_row.h"
#include "list_tool/formats/text_encoding.h"

namespace vx::list_tool {

// What reading a file of cards hands on, as it goes.
class VcardSink {
 public:
  virtual ~VcardSink() = default;
  // A card read to its END:VCARD (with its BEGIN:VCARD's line); false stops the reading.
  virtual bool Card(const ContactRow& contact) = 0;
  // What is wrong with the card that begins on `cardLine`, found on `line`. A card may have
  // several; one with no END:VCARD is not handed on.
  virtual void Problem(int cardLine, int line, const std::string& what) = 0;
  // A property of a card that nothing takes, the first time its name is met (the first
  // hundred names).
  virtual void Unread(const std::string& name) = 0;
};

// Every card of the stream, read one logical line at a time, so that a file of any size costs
// the memory of one card: a line (folded lines joined) of more than 1 MB is passed over when
// nothing takes its property, and is a problem of its card when something would. Values are
// UTF-8 unless a CHARSET parameter names another character set; `encoding` is for a file that
// says nothing (UTF-8 by default).
void ReadVcards(std::streambuf& in, Encoding encoding, VcardSink& sink);

// One employer as a vCard 4.0, lines folded at 75 octets, CR LF ends.
std::string VcardOf(const EmployerRecord& employer);

}  // namespace vx::list_tool
