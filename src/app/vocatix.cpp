#include "app/vocatix.h"

#include "app/closing_screen.h"
#include "app/main_menu.h"
#include "app/startup.h"
#include "host/ending_signals.h"
#include "store/errors.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"

namespace vx {

std::string CutShortListMessage() {
  return "vocatix: a list could not be read: error " + std::to_string(engine_error::kReadPastEnd) + ": " +
         EngineErrorMeaning(engine_error::kReadPastEnd);
}

int RunVocatix(Program& program) {
  // Ctrl-Break checking has no counterpart here: Ctrl-C arrives as an ordinary key byte.
  program.criteria = SearchCriteria{};
  program.ReferenceNumber = 0;
  program.mainMenuChoice = 1;
  program.letterDirectory = program.dos.CurrentDirectory() + "/";
  if (program.letterDirectory == "//") program.letterDirectory = "/";

  SetUpColours(program);
  Screen& screen = program.screen();
  screen.SetCursorShape(CursorShape::Hidden);
  ClearWithBackground(screen);
  ShowTitleScreen(program);

  if (StartupWriteCheck(program)) return 0;
  ShowConfigurationAdvice(program);

  program.engine.StartEngine(30000, 0);
  if (program.engine.EngineOk) {
    try {
      RunMainMenu(program);
    } catch (const ProgramEnding&) {
      // Ended by a signal: the lists are closed as at the exit item, with nobody left to tell.
      program.engine.StopEngine();
      throw;
    }
    program.engine.StopEngine();
    if (!program.engine.EngineOk)
      ReportListFailure(program, ListFailure{"A list could not be written back and closed.", program.engine.EngineError,
                                             false, ChosenListBlock(program)});
  }
  ShowClosingScreen(program);
  return 0;
}

}  // namespace vx
