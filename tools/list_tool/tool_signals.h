// How vocatix-lists ends on a signal: the program's handling (host/ending_signals.h), with
// places of the tool's own where it stops. The rules:
//  1. SIGTERM, SIGHUP, SIGINT and SIGQUIT are noted, and taken up where the command can stop
//     with its list whole: between an import's batches, and once the command has done its
//     work. It then says how far it came, closes what it opened on the way out, and ends by
//     the signal.
//  2. A command that reaches no such place within seconds of the signal (a long repair, an
//     export's walk) is ended where it is, saying what was under way and what to do; a second
//     signal ends it at once. A batch half written is taken back by the journal at the list's
//     next open.
//  3. Another program cutting a list file short under the command ends it with a message and
//     exit status 1, never a bus error.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace vx::list_tool {

class ToolSignals {
 public:
  // Installs the handlers; one per process, made before the command line is read.
  ToolSignals();

  // What runs, for the messages: "export", "jobfile2" (no block for a command without a list).
  void SayWhatRuns(const std::string& command, const std::string& block);

  // An import's progress that takes up a signal between batches (rule 1); `bar` (may be
  // empty) shows it.
  std::function<void(size_t added, size_t rows)> BetweenBatches(std::function<void(size_t, size_t)> bar);

  // Runs the command: its exit code, or, once a signal is taken up, the message on `err`
  // and the end by the signal (`out` is flushed first).
  int Run(const std::function<int()>& command, std::ostream& out, std::ostream& err);

 private:
  std::string What() const;

  std::string command_, block_;
  size_t added_ = 0, rows_ = 0;  // of an import, after its last whole batch
  bool barShown_ = false;        // a progress bar stands on the line
};

}  // namespace vx::list_tool
