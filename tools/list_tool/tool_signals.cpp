/*
 * Tells the user how a vocatix-lists command ended when an ending signal arrives. The constructor
 * starts catching signals with a generic message. SayWhatRuns should follow once the command and
 * block are known, so that the ending and cut-short messages name them. BetweenBatches wraps an
 * import's progress callback and records progress for Run. Run turns a ProgramEnding thrown out of
 * the command into a report, then ends the process by that signal.
 */
#include "list_tool/tool_signals.h"

#include <signal.h>

#include "host/ending_signals.h"
#include "store/errors.h"

namespace vx::list_tool {
namespace {

std::string SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(signal);
  }
}

// What to do after a command ended part way, by the command. An export reads the whole list
// before it writes: cut short, it has written nothing.
std::string Advice(const std::string& command, const std::string& block, bool cutShort) {
  if (command == "import") return "; vocatix-lists check " + block + " says what the list holds now";
  if (command == "repair") return "; run vocatix-lists repair " + block + " again";
  // An export cut short has written nothing. An export ended otherwise may have written part of
  // its output.
  if (command == "export") return cutShort ? "; nothing was written" : "; the export was not written whole";
  return "";
}

}  // namespace

ToolSignals::ToolSignals() {
  CatchEndingSignals(nullptr);
  SayWhatRuns("vocatix-lists", "");
}

std::string ToolSignals::What() const {
  if (block_.empty()) return command_;
  // For example "import into LIST" or "check of LIST", or the bare command when no block is set.
  return command_ + (command_ == "import" ? " into " : " of ") + block_;
}

void ToolSignals::SayWhatRuns(const std::string& command, const std::string& block) {
  command_ = command;
  block_ = block;
  SetEndingMessage("vocatix-lists: " + What() + " was ended by a signal before it finished" +
                   Advice(command, block, false));
  SetCutShortMessage("vocatix-lists: " + What() +
                     " stopped: another program cut a file of the list short while it was being read (error " +
                     std::to_string(engine_error::kReadPastEnd) + ": " +
                     EngineErrorMeaning(engine_error::kReadPastEnd) + ")" + Advice(command, block, true));
}

std::function<void(size_t, size_t)> ToolSignals::BetweenBatches(std::function<void(size_t, size_t)> bar) {
  return [this, bar](size_t added, size_t rows) {
    if (bar) bar(added, rows);
    added_ = added;
    rows_ = rows;
    // The bar has drawn a line only part way while rows remain, so Run first moves to a new line.
    barShown_ = bar && added < rows;
    // After the last batch no signal is taken up here. Run's own call once the command returns
    // covers that case.
    if (added < rows) TakeUpEndingSignal();
  };
}

int ToolSignals::Run(const std::function<int()>& command, std::ostream& out, std::ostream& err) {
  bool finished = false;
  try {
    const int code = command();
    // Set before TakeUpEndingSignal, so that a signal taken up there is reported as coming after
    // the command finished.
    finished = true;
    TakeUpEndingSignal();
    return code;
  } catch (const ProgramEnding& ending) {
    out.flush();
    const std::string name = SignalName(ending.Signal());
    err << (barShown_ ? "\n" : "") << "vocatix-lists: ";
    if (finished)
      err << What() << " had finished when " << name << " came\n";
    else
      err << What() << " stopped by " << name << " after " << added_ << " of the " << rows_
          << " employers went in, in whole batches; the others were not imported\n";
    err.flush();
    // Both streams are flushed first, so nothing written is lost when the process ends by the
    // signal.
    EndBySignal(ending.Signal());
  }
}

}  // namespace vx::list_tool
