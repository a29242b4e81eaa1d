#include "app/main_menu.h"

#include "screen/menu.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr int kExitItem = 7;

struct MainMenuItem {
  int row;
  const char* text;
};

constexpr MainMenuItem kItems[] = {
    {6, "1 - VIEW/SEARCH/ADD employers."},
    {8, "2 - PRINT list of employers."},
    {10, "3 - CREATE LETTER (Word Processor)."},
    {12, "4 - FAST-PRINT Personalized LETTERS."},
    {14, "5 - Print ADDRESS-LABELS/ENVELOPES."},
    {16, "6 - Print ORDER form (Latest Edition)."},
    {18, "7 - EXIT VOCATIX."},
};


}  // namespace

void RunMainMenu(Program& program) {
  Screen& screen = program.screen();
  constexpr int kTop = 4;
  PullDownMenu menu(program.console, 20, kTop, 40, 17, " VOCATIX MAIN MENU ", program.colours.menu);
  for (int i = 0; i < 7; ++i) menu.AddItem(kItems[i].row - kTop, kItems[i].text, i + 1);

  while (true) {
    ClearWithBackground(screen);
    ShowKeyHint(screen, "Use arrow keys \x18\x19 or enter a number 1 thru 7");
    menu.SetHighlight(program.mainMenuChoice);
    menu.Show();
    screen.SetAttrDirect(32, 16, 5, attr::kBlinkYellow);  // "ORDER" must not be missed
    const MenuChoice choice = menu.Choose();
    program.mainMenuChoice = choice.key;
    menu.Remove();
    ClearWithBackground(screen);
    if (!choice.chosen) continue;
    if (choice.key == kExitItem) break;
    Operation& operation = program.operations[static_cast<size_t>(choice.key - 1)];
    if (operation) operation(program);
  }
}

}  // namespace vx
