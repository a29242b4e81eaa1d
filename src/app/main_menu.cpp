/*
 * Runs the main menu until its last item is chosen. The menu is built once from the item table.
 * Each pass redraws the screen, restores the remembered highlight and lets the user choose while a
 * help window with P for the manual is in force. It then calls the operation the program holds for
 * that item.
 */
#include "app/main_menu.h"

#include "app/main_menu_help.h"
#include "app/main_menu_items.h"
#include "print/manual_printout.h"
#include "screen/menu.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr int kFirstRow = 6;  // the items stand on every other row from here

}  // namespace

void RunMainMenu(Program& program) {
  Screen& screen = program.screen();
  constexpr int kTop = 4;
  PullDownMenu menu(program.console, 20, kTop, 40, 17, " VOCATIX MAIN MENU ", program.colours.menu);
  for (size_t i = 0; i < kMainMenuItemCount; ++i) {
    const int index = static_cast<int>(i);
    // Rows are relative to the menu's top: item i stands on row 2 + 2i inside it, e.g. item 6 on
    // row 14. Keys count from 1.
    menu.AddItem(kFirstRow - kTop + 2 * index, kMainMenuItems[i].label, index + 1);
  }

  while (true) {
    ClearWithBackground(screen);
    ShowKeyHint(screen, "Use arrow keys \x18\x19 or enter a number 1 thru 7");
    menu.SetHighlight(program.mainMenuChoice);
    menu.Show();
    screen.SetAttrDirect(32, 16, 5, attr::kBlinkYellow);  // "ORDER" must not be missed
    MenuChoice choice;
    {
      const HelpScope help(program, MainMenuHelp(),
                           {HelpAction{'P', "P prints the manual", [&program] { PrintManual(program); }}});
      choice = menu.Choose();
    }
    program.mainMenuChoice = choice.key;
    menu.Remove();
    ClearWithBackground(screen);
    if (!choice.chosen) continue;
    if (!kMainMenuItems[static_cast<size_t>(choice.key - 1)].operation) break;  // the last item
    // Operations come from the program, not the table; an empty one is skipped and the menu shows
    // again.
    Operation& operation = program.operations[static_cast<size_t>(choice.key - 1)];
    if (operation) operation(program);
  }
}

}  // namespace vx
