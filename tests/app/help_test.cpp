// Help on every screen: F1 and Ctrl-G open the help of the screen at hand wherever the program
// waits for a key there; Esc closes it and the screen is as it was, cell for cell; the main
// menu's help prints the manual. And the manual lists the same keys as every help window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/main_menu_help.h"
#include "app/main_menu_items.h"
#include "app/operations.h"
#include "app/vocatix.h"
#include "browse/browse_help.h"
#include "editor/editor_help.h"
#include "lists/criteria_help.h"
#include "print/manual_printout.h"
#include "print/print_help.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

constexpr KeyCode kModifyKey = 29;  // the browser's unlisted key that lets the shipped list change

std::string ReadManual() {
  std::ifstream in(VOCATIX_MANUAL, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SameCells(const Screen& a, const Screen& b) {
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      if (!(a.At(col, row) == b.At(col, row))) return false;
  return a.GetCursorShape() == b.GetCursorShape() && a.CursorCol() == b.CursorCol() && a.CursorRow() == b.CursorRow();
}

bool ShowsHelp(const Screen& s, const HelpPage& page) { return test::FindOnRow(s, 2, " " + page.title + " ") != 0; }

struct ScreenCase {
  const char* screen;
  std::vector<KeyCode> reach;  // from the title screen to the screen
  const HelpPage& page;
};

// Each screen reached from the start, then F1 (or Ctrl-G) and Esc: the screen before the help,
// the help, and the screen after it are three waits in a row.
TEST(Help, EveryScreenOpensItsOwnHelpAndEscRestoresItCellForCell) {
  const ScreenCase cases[] = {
      {"main menu", {key::kReturn}, MainMenuHelp()},
      {"criteria screen", {key::kReturn, '1'}, CriteriaScreenHelp()},
      {"browser", {key::kReturn, '1', key::kF10}, BrowserHelp()},
      {"entry form", {key::kReturn, '1', key::kF10, kModifyKey, 'E'}, EntryFormHelp()},
      {"ready prompt", {key::kReturn, '6'}, PrintingHelp()},
      {"printer set-up", {key::kReturn, '6', 'S'}, PrinterSetupHelp()},
      {"labels", {key::kReturn, '5'}, LabelsHelp()},
      {"letters", {key::kReturn, '4'}, LettersHelp()},
      {"word processor", {key::kReturn, '3', key::kReturn}, EditorHelp()},
  };
  for (const KeyCode help : {key::F(1), key::kCtrlG}) {
    for (const ScreenCase& c : cases) {
      SCOPED_TRACE(std::string(c.screen) + (help == key::kCtrlG ? ", Ctrl-G" : ", F1"));
      test::TestProgram t;
      test::WriteList(t.program, "jobfile1", {{"Acme", "Smith", "OH", "A"}, {"Bolt", "Lee", "TX", "C"}});
      InstallOperations(t.program);
      std::vector<Screen> waits;
      t.device.OnWait([&](const Screen& s) { waits.push_back(s); });
      for (const KeyCode k : c.reach) t.device.Press(k);
      t.device.Press({help, key::kEsc});
      EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
      const size_t atScreen = c.reach.size();  // waits: title screen, ..., the screen, help, the screen
      ASSERT_EQ(waits.size(), atScreen + 3);
      EXPECT_FALSE(ShowsHelp(waits[atScreen], c.page));
      EXPECT_TRUE(ShowsHelp(waits[atScreen + 1], c.page)) << waits[atScreen + 1].Dump();
      EXPECT_NE(test::FindOnRow(waits[atScreen + 1], 3, c.page.about.front()), 0);
      EXPECT_TRUE(SameCells(waits[atScreen], waits[atScreen + 2])) << waits[atScreen + 2].Dump();
    }
  }
}

// The key wait goes on under the help: the key after Esc is the screen's own again.
TEST(Help, TheScreenTakesTheKeyAfterTheHelp) {
  test::TestProgram t;
  InstallOperations(t.program);
  std::vector<int> ran;
  t.program.operations[5] = [&](Program&) { ran.push_back(6); };
  t.device.Press({key::kReturn, key::F(1), key::kDown, key::kEsc, '6'});
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  EXPECT_EQ(ran, std::vector<int>{6}) << "Down scrolled the help, not the menu; 6 reached the menu";
}

// P in the main menu's help prints the manual from the program's directory, line ends made
// CR LF and a form feed at the end, and the help is there again afterwards.
TEST(Help, PInTheMainMenusHelpPrintsTheManual) {
  test::TestProgram t;
  InstallOperations(t.program);
  t.program.printers.port[0] = PortFor("dir:PRINTOUT", t.dir.path());
  t.dir.Write("PRINTME.DOC", "MANUAL\nline two\n\fCHAPTER\n");
  std::vector<Screen> waits;
  t.device.OnWait([&](const Screen& s) { waits.push_back(s); });
  t.device.Press({key::kReturn, key::F(1), 'p', key::kReturn, key::kReturn});
  EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
  EXPECT_EQ(t.dir.Read("PRINTOUT/0001-manual.prn"), "MANUAL\r\nline two\r\n\fCHAPTER\r\n\f");
  EXPECT_TRUE(ShowsHelp(waits.back(), MainMenuHelp())) << waits.back().Dump();
}

// Without a manual here, the installed one is printed; without either, the window says so.
TEST(Help, TheManualComesFromWhereItIsInstalledOrItsAbsenceIsTold) {
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "nowhere");
    test::TestProgram t;
    test::TempDir elsewhere;
    InstallOperations(t.program);
    t.program.printers.port[0] = PortFor("dir:PRINTOUT", t.dir.path());
    if (installed) elsewhere.Write("PRINTME.DOC", "INSTALLED\n");
    t.program.manualFolder = elsewhere.path();
    std::string shown;
    t.device.OnWait([&](const Screen& s) { shown += s.Dump(); });
    t.device.Press({key::kReturn, key::F(1), 'P', key::kReturn});
    EXPECT_THROW(RunVocatix(t.program), ScriptExhausted);
    if (installed) {
      EXPECT_EQ(t.dir.Read("PRINTOUT/0001-manual.prn"), "INSTALLED\r\n\f");
    } else {
      EXPECT_FALSE(t.dir.Exists("PRINTOUT/0001-manual.prn"));
      EXPECT_NE(shown.find("PRINTME.DOC was not found"), std::string::npos);
    }
  }
}

// The keys under a heading of the manual: the key column (columns 3-26) of the lines that
// follow it up to the first empty line or the next chapter.
std::vector<std::string> ManualKeys(const std::string& manual, const std::string& title) {
  std::vector<std::string> keys;
  std::istringstream lines(manual);
  std::string line;
  bool in = false;
  while (std::getline(lines, line)) {
    if (!in) {
      in = line == title;
      if (in) std::getline(lines, line);  // the empty line under the heading
      continue;
    }
    if (line.empty() || line[0] == '\f') break;
    std::string key = line.substr(2, 24);
    key.erase(key.find_last_not_of(' ') + 1);
    if (!key.empty()) keys.push_back(key);
  }
  return keys;
}

TEST(Manual, ListsTheKeysOfEveryHelpWindow) {
  const std::string manual = ReadManual();
  ASSERT_FALSE(manual.empty()) << VOCATIX_MANUAL;
  for (const HelpPage* page : {&MainMenuHelp(), &CriteriaScreenHelp(), &BrowserHelp(), &EntryFormHelp(),
                               &PrintingHelp(), &PrinterSetupHelp(), &LabelsHelp(), &LettersHelp(), &EditorHelp()}) {
    SCOPED_TRACE(page->title);
    std::vector<std::string> shown;
    for (const HelpKey& key : page->keys) shown.push_back(key.keys);
    EXPECT_EQ(ManualKeys(manual, page->title), shown);
  }
}

TEST(Manual, NamesEveryMainMenuItemAndPrintsOnEightyColumns) {
  const std::string manual = ReadManual();
  for (const MainMenuItem& item : kMainMenuItems) EXPECT_NE(manual.find(item.label), std::string::npos) << item.label;
  std::istringstream lines(manual);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    EXPECT_LE(line.size(), 80u) << "line " << number;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << number;
  }
  // Each chapter on a page of its own: a form feed before each of the nine.
  const char* chapters[] = {"1. GETTING STARTED",     "2. THE TWO LISTS", "3. SEARCHING AND COUNTING",
                            "4. THE BROWSER AND THE", "5. THE PRINTOUTS", "6. THE WORD PROCESSOR",
                            "7. PRINTER PORTS",       "8. THE LIST TOOL", "9. FILES AND RECOVERY"};
  for (const char* chapter : chapters)
    EXPECT_NE(manual.find(std::string("\f") + chapter), std::string::npos) << chapter;
}

TEST(Manual, ForThePrinterEveryLineEndsInCrLfAndAFormFeedEndsIt) {
  EXPECT_EQ(ManualForPrinter("a\nb\r\n"), "a\r\nb\r\n\f");
  EXPECT_EQ(ManualForPrinter("a\n\f"), "a\r\n\f");
}

}  // namespace
}  // namespace vx
