/*
 * Tells the user how an employer list failed and adds the detail of that failure that comes from
 * the engine. WithRefusal fills in the refused file's name and reason. WriteListFailure lays the
 * message out on fixed rows of the current window. ReportListFailure puts that message in a
 * standard message window and waits for Return or Esc.
 */
#include "ui/list_failure.h"

#include "employer/employer_list.h"
#include "host/text_file.h"
#include "store/errors.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {

void WriteListFailure(Screen& screen, const ListFailure& failure) {
  screen.ClearWindow();
  screen.WriteCentred(3, failure.headline, attr::kWhite);
  screen.WriteCentred(5, "Error " + std::to_string(failure.error) + ":", attr::kWhite);
  // A file that is not a list gets only the restore advice; the engine's meaning, the refused file
  // and the repair lines are for other errors.
  if (failure.notAList) {
    screen.WriteCentred(6, "the files are not a list of employers", attr::kWhite);
    screen.WriteCentred(8, "Restore " + failure.block + ".DAT and " + failure.block + ".IX from a backup.",
                        attr::kLightCyan);
  } else {
    screen.WriteCentred(6, EngineErrorMeaning(failure.error, failure.cause), attr::kWhite);
    if (!failure.refusedFile.empty()) {
      // A flush failure is worded as a disk failure and adds the note that the list is set right
      // on its next opening.
      const bool flush = failure.error == engine_error::kFlushFailed;
      screen.WriteCentred(8, (flush ? "The disk failed on " : "It refused ") + failure.refusedFile + ":", attr::kWhite);
      screen.WriteCentred(9, failure.refusedReason, attr::kWhite);
      if (flush) screen.WriteCentred(11, "The list is set right when it is next opened.", attr::kLightCyan);
    }
    // Repair advice is shown only for errors that MayNeedRepair picks out.
    if (MayNeedRepair(failure.error)) {
      screen.WriteCentred(8, "To repair the list, leave VOCATIX and type:", attr::kLightCyan);
      screen.WriteCentred(10, "vocatix-lists repair " + failure.block, attr::kLightGreen);
    }
  }
  screen.WriteCentred(13, "Hit <Return> or <Esc> to return to the Main Menu.", attr::kYellow);
}

void ReportListFailure(Program& program, const ListFailure& failure) {
  MessageWindow window(program.screen(), kStandardMessageWindow);
  WriteListFailure(program.screen(), failure);
  WaitForReturnOrEsc(program.console);
}

ListFailure WithRefusal(ListFailure failure, const Engine& engine) {
  const FilePrimitives::Refusal& refusal = engine.LastRefusal();
  // Only these two errors name a file. Any other failure, and a refusal with no path, comes back
  // unchanged.
  const bool named = failure.error == engine_error::kDosError || failure.error == engine_error::kFlushFailed;
  if (!named || refusal.path.empty()) return failure;
  // Only the part after the last '/' is kept: a/b/c.dat gives c.dat, and a path with no slash is
  // kept whole.
  const size_t slash = refusal.path.find_last_of('/');
  failure.refusedFile = slash == std::string::npos ? refusal.path : refusal.path.substr(slash + 1);
  failure.refusedReason = DosErrorText(refusal.dosError);
  return failure;
}

std::string ChosenListBlock(const Program& program) {
  // A ListChoice of 2 picks jobfile2; every other value picks jobfile1.
  return program.criteria.ListChoice == 2 ? "jobfile2" : "jobfile1";
}

}  // namespace vx
