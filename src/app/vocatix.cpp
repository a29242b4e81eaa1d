#include "app/vocatix.h"

#include "app/closing_screen.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "app/main_menu.h"
#include "ui/program.h"
#include "app/startup.h"

namespace vx {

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
    RunMainMenu(program);
    program.engine.StopEngine();
    if (!program.engine.EngineOk)
      ReportListFailure(program, ListFailure{"A list could not be written back and closed.", program.engine.EngineError,
                                             false, ChosenListBlock(program)});
  }
  ShowClosingScreen(program);
  return 0;
}

}  // namespace vx
