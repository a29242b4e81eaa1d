// The owner note: a small file beside a list saying which program holds it open for changing,
// in which process and since when, so that a program refused by the list's lock can say who
// has it (the lock itself cannot). Its format is in doc/owner-note.md. The rules:
//  1. Only the holder of the list's exclusive lock writes or removes the note: it writes it once
//     the lock is its own and removes it before letting go of the lock.
//  2. Writing is best effort: a list whose directory takes no new file is opened all the same.
//  3. A note is believed only while the process it names runs and is still the one that wrote
//     it (its start, as the host tells it, is the note's); a note left by a program that ended
//     without removing it, or one that cannot be read, counts as none.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "host/dos.h"

namespace vx {

struct OwnerNote {
  std::string program;   // "VOCATIX", "vocatix-lists import"
  int64_t process = 0;   // its process id
  uint64_t started = 0;  // the process's start in clock ticks after boot; 0 when not known
  std::time_t since = 0;
};

// The note's file name for the list whose data file is `dataFile` ("jobfile2.DAT" → "jobfile2.OWN").
std::string OwnerNoteName(const std::string& dataFile);

// A note for this process, taken from now.
OwnerNote NoteOfThisProcess(const std::string& program);

void WriteOwnerNote(Dos& dos, const std::string& dataFile, const OwnerNote& note);
// Removes the note when it is this process's own (rule 1).
void RemoveOwnerNote(Dos& dos, const std::string& dataFile);
// The note beside the list, when there is one to believe (rule 3).
std::optional<OwnerNote> ReadOwnerNote(Dos& dos, const std::string& dataFile);

// The note of this process for as long as it stands: written when made, removed when gone.
// Made once the list's exclusive lock is held, and gone before it is let go (rule 1).
class HeldOwnerNote {
 public:
  HeldOwnerNote(Dos& dos, const std::string& dataFile, const std::string& program);
  ~HeldOwnerNote() { RemoveOwnerNote(dos_, dataFile_); }
  HeldOwnerNote(const HeldOwnerNote&) = delete;
  HeldOwnerNote& operator=(const HeldOwnerNote&) = delete;

 private:
  Dos& dos_;
  const std::string dataFile_;
};

// The note's text as stored, and back (nothing for a text that is no note).
std::string OwnerNoteText(const OwnerNote& note);
std::optional<OwnerNote> ParseOwnerNote(const std::string& text);

}  // namespace vx
