// How the program ends on a signal, the same on every console.
//
// SIGTERM, SIGHUP, SIGINT and SIGQUIT ask the program to end. The handler only notes the
// signal; the console takes it up at its next look at the keyboard by throwing ProgramEnding,
// and the program leaves by its ordinary way out: every destructor on the way closes what it
// opened, the open list is written back and closed (so the next start needs no repair), main
// gives the terminal back and then ends the process by the signal.
//
// Rules:
//  1. A handler notes the signal, sets an alarm, or ends the process, with async-signal-safe
//     calls only.
//  2. A program that does not reach the keyboard within kSecondsToKeyboard of the signal (a
//     write that never returns) is ended by the alarm, and so is one that takes longer than
//     kSecondsToLeave to leave once it has. A second ending signal ends it at once. Ended so,
//     it writes the ending message (none unless one was given) on standard error.
//  3. Asking for a key again on the way out ends the process there: the way out never waits
//     for a user who has gone.
//  4. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) gives the terminal back and ends by
//     its signal as it would have.
//  5. A bus error inside a mapped file (see mapped_ranges.h) means another program cut the
//     file short: the program ends with the cut-short message on standard error and exit
//     status kCutShortExit, not with a core dump.
//  6. SIGPIPE is ignored: a write to a pipe nobody reads any more is a failed write.
// Wherever a handler ends the process (rules 2 to 5), the last words given to
// CatchEndingSignals run first.
#pragma once

#include <exception>
#include <string>

namespace vx {

constexpr unsigned kSecondsToKeyboard = 2;
constexpr unsigned kSecondsToLeave = 10;
constexpr int kCutShortExit = 1;

// Thrown at a key wait once an ending signal has come.
class ProgramEnding : public std::exception {
 public:
  explicit ProgramEnding(int signal) : signal_(signal) {}
  int Signal() const { return signal_; }
  const char* what() const noexcept override { return "ended by a signal"; }

 private:
  int signal_;
};

// Installs the handlers. `lastWords` (null for none) may use async-signal-safe calls only.
void CatchEndingSignals(void (*lastWords)());
// What rule 5 writes (a line of its own is made of it); kept for the handler.
void SetCutShortMessage(const std::string& text);
// What rule 2 writes, the same way; empty for nothing.
void SetEndingMessage(const std::string& text);
// Throws ProgramEnding when an ending signal has come (rule 3 when it was taken up before).
void TakeUpEndingSignal();
// Ends the process by the signal's default action, as if no handler had been there.
[[noreturn]] void EndBySignal(int signal);

}  // namespace vx
