/*
 * Writes, reads and checks the owner note beside a list's data file. NoteOfThisProcess fills a
 * note, OwnerNoteText turns it into "key=value" lines and WriteOwnerNote stores it. ReadNote takes
 * it back through ParseOwnerNote, and ReadOwnerNote believes it only while kill and /proc show the
 * named process running with the same start. HeldOwnerNote writes the note when made and calls
 * RemoveOwnerNote when destroyed.
 */
#include "employer/owner_note.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace vx {
namespace {

constexpr size_t kLongestNote = 1024;  // a longer file is no note
constexpr size_t kLongestProgram = 40;

// The process's start in clock ticks after boot (the 22nd field of /proc/PID/stat), which
// tells a process from a later one given the same id.
std::optional<uint64_t> ProcessStart(int64_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const size_t name = line.rfind(')');  // the command name may hold blanks and parentheses
  if (name == std::string::npos) return std::nullopt;
  // Fields are counted from 3, the state, because the last closing parenthesis ends field 2, the
  // command name.
  std::istringstream fields(line.substr(name + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 22) {
      uint64_t ticks = 0;
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
      if (error == std::errc() && end == field.data() + field.size()) return ticks;
    }
  return std::nullopt;
}

// Signal 0 only checks that the process exists; EPERM means it exists but belongs to another user,
// so it still counts as running.
bool Runs(int64_t process) { return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM; }

template <typename Number>
bool NumberOf(const std::string& text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "12x", "" and a value out of the type's range are all
  // refused.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool IsProgramName(const std::string& name) {
  if (name.empty() || name.size() > kLongestProgram) return false;
  for (const char c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The note as it stands in the file, believed or not.
std::optional<OwnerNote> ReadNote(Dos& dos, const std::string& dataFile) {
  const auto file = dos.Open(OwnerNoteName(dataFile), OpenMode::ReadOnly);
  if (!file.ok()) return std::nullopt;
  // One byte more than the longest note is asked for, so that a file over kLongestNote bytes shows
  // as too long instead of being cut to a note.
  std::string text(kLongestNote + 1, '\0');
  const auto got = dos.Read(file.value, text.data(), text.size());
  dos.Close(file.value);
  if (!got.ok() || got.value > kLongestNote) return std::nullopt;
  text.resize(got.value);
  return ParseOwnerNote(text);
}

}  // namespace

std::string OwnerNoteName(const std::string& dataFile) {
  const size_t dot = dataFile.find_last_of('.');
  // Only a dot after the last slash or backslash starts an extension: "lists.d/jobs" becomes
  // "lists.d/jobs.OWN", not "lists.OWN".
  const bool extension = dot != std::string::npos && dataFile.find_first_of("/\\", dot) == std::string::npos;
  return (extension ? dataFile.substr(0, dot) : dataFile) + ".OWN";
}

OwnerNote NoteOfThisProcess(const std::string& program) {
  OwnerNote note;
  note.program = program;
  note.process = ::getpid();
  note.started = ProcessStart(note.process).value_or(0);
  note.since = std::time(nullptr);
  return note;
}

std::string OwnerNoteText(const OwnerNote& note) {
  return "program=" + note.program + "\nprocess=" + std::to_string(note.process) +
         "\nstarted=" + std::to_string(note.started) + "\nsince=" + std::to_string(note.since) + "\n";
}

std::optional<OwnerNote> ParseOwnerNote(const std::string& text) {
  OwnerNote note;
  bool program = false, process = false, since = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    // Lines without '=' and unknown keys are passed over; a repeated key is read again, its later
    // line overwriting the earlier value.
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "program") {
      program = IsProgramName(value);
      note.program = value;
    } else if (key == "process") {
      // The id must lie in 1..INT32_MAX; 0 or a negative id would make kill in Runs address a
      // process group rather than one process.
      process = NumberOf(value, note.process) && note.process > 0 && note.process <= INT32_MAX;
    } else if (key == "started") {
      // started may be absent, and then stays 0; one that is present but not a number makes the
      // whole text no note.
      if (!NumberOf(value, note.started)) return std::nullopt;
    } else if (key == "since") {
      since = NumberOf(value, note.since) && note.since >= 0;
    }
  }
  if (!program || !process || !since) return std::nullopt;
  return note;
}

void WriteOwnerNote(Dos& dos, const std::string& dataFile, const OwnerNote& note) {
  const auto file = dos.Create(OwnerNoteName(dataFile));
  if (!file.ok()) return;
  const std::string text = OwnerNoteText(note);
  const auto written = dos.Write(file.value, text.data(), text.size());
  dos.Close(file.value);
  // Half a note could be believed no less than a whole one: none is better.
  if (!written.ok() || written.value != text.size()) dos.Delete(OwnerNoteName(dataFile));
}

void RemoveOwnerNote(Dos& dos, const std::string& dataFile) {
  const std::optional<OwnerNote> note = ReadNote(dos, dataFile);
  // Only the process id is compared, so a note that another process has written in this one's
  // place is left alone.
  if (note && note->process == ::getpid()) dos.Delete(OwnerNoteName(dataFile));
}

HeldOwnerNote::HeldOwnerNote(Dos& dos, const std::string& dataFile, const std::string& program)
    : dos_(dos), dataFile_(dataFile) {
  WriteOwnerNote(dos_, dataFile_, NoteOfThisProcess(program));
}

std::optional<OwnerNote> ReadOwnerNote(Dos& dos, const std::string& dataFile) {
  std::optional<OwnerNote> note = ReadNote(dos, dataFile);
  if (!note || !Runs(note->process)) return std::nullopt;
  // A start of 0, or a process whose start cannot be read, leaves the note believed on the kill
  // check alone.
  if (note->started != 0) {
    const std::optional<uint64_t> started = ProcessStart(note->process);
    if (started && *started != note->started) return std::nullopt;  // the id was given to another process
  }
  return note;
}

}  // namespace vx
