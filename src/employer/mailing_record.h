// mailings.csv in the program's directory: one line for every letter, address label and
// envelope that went out, so that a campaign can be looked back on ("who got COVER.LET?").
// UTF-8 CSV with a header row. Lines are only ever appended, whole: each batch goes out in one
// write and is made durable before the next; a batch that does not go out whole is taken off
// again, so the file never ends in half a line and earlier lines stay as they were.
// A line ends at CR LF, LF or CR alone (a file saved by another program keeps its lines); a
// field never holds one (the program's control characters are glyphs, written as such).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/dos.h"

namespace vx {

struct EmployerRecord;

constexpr const char* kMailingsFile = "mailings.csv";

struct Mailing {
  std::string when;     // "2026-12-14T09:30:05", local time
  std::string what;     // "letter", "label" or "envelope"
  std::string list;     // "CORVANTA" or "ADDITIONAL LIST", as the summary sheet names them
  std::string company;  // in the program's characters, trailing blanks dropped
  std::string name;     // "John A. Doe"
  std::string letter;   // the letter file's name for letters, "" otherwise
  std::string output;   // where it went ("PRINTOUT/0007-letters.pdf", "the CUPS queue office")
};

// "2026-12-14T09:30:05".
std::string Timestamp(Clock& clock);

// A mailing of `employer` (company and name taken from it).
Mailing MailingOf(const EmployerRecord& employer, std::string when, std::string what, std::string list,
                  std::string letter, std::string output);

// The CSV line (UTF-8, no line end) and back; nothing when the line is not one of ours.
std::string MailingLine(const Mailing& mailing);
std::optional<Mailing> ParseMailingLine(std::string_view line);

// Appends the mailings as one batch: "" when they are in the file for good, else why not (the
// file then as it was before).
std::string AppendMailings(Dos& dos, const std::vector<Mailing>& mailings);

// What a reading of the file met.
struct MailingReading {
  std::string why;        // what could not be read; "" when all of it could (or there is no file)
  size_t passedOver = 0;  // lines that are not mailings (blank lines and the header aside)
  int64_t end = 0;        // how far the file was read: its size then
};

// Every mailing of the file from byte `from` on (a line's start), in its order, read a piece
// at a time: the file is never held whole.
MailingReading ForEachMailing(Dos& dos, int64_t from, const std::function<void(Mailing&)>& each);

// Every mailing of the file in its order; a missing file has none. `why` says what could not
// be read (a line that is not one of ours is passed over).
std::vector<Mailing> ReadMailings(Dos& dos, std::string& why);

// One mailing as a person reads it, in the program's characters:
// "2026-12-14T08:00:00  letter  Acme Tools, Ann Lee  COVER.LET  -> PRINTOUT/0009-letters.pdf".
std::string MailingText(const Mailing& mailing);

// The key a mailing and an employer are matched on: the company and the name.
std::string MailingKey(std::string_view company, std::string_view name);
// The same into `key`, its memory kept (for a record read line by line).
void SetMailingKey(std::string& key, std::string_view company, std::string_view name);

}  // namespace vx
