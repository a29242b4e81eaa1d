// The word processor's table of keys against what the user reads of them: the README's table
// of keys names every key the editor takes and no other, and the key bar shows its entries in
// their order.
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/word_processor.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// The keys as the README names them, each with the codes the keyboard gives for it.
std::map<std::string, std::vector<KeyCode>> KeyNames() {
  std::map<std::string, std::vector<KeyCode>> names = {
      {"arrows", {key::kUp, key::kDown, key::kLeft, key::kRight}},
      {"Shift + arrows / Home / End",
       {key::kShiftUp, key::kShiftDown, key::kShiftLeft, key::kShiftRight, key::kShiftHome, key::kShiftEnd}},
      {"Home", {key::kHome}},
      {"End", {key::kEnd}},
      {"PgUp", {key::kPgUp}},
      {"PgDn", {key::kPgDn}},
      {"Ctrl-Home", {key::kCtrlHome}},
      {"Ctrl-End", {key::kCtrlEnd}},
      {"Ctrl-PgUp", {key::kCtrlPgUp}},
      {"Ctrl-PgDn", {key::kCtrlPgDn}},
      {"Ins", {key::kIns}},
      {"Del", {key::kDel}},
      {"Backspace", {key::kBackspace}},
      {"Return", {key::kReturn}},
      {"Tab", {key::kTab}},
      {"Esc", {key::kEsc}},
      {"Shift-F3", {key::ShiftF(3)}},
  };
  for (int n = 1; n <= 10; ++n) names["F" + std::to_string(n)] = {key::F(n)};
  for (char letter = 'A'; letter <= 'Z'; ++letter) names[std::string("Ctrl-") + letter] = {key::Ctrl(letter)};
  return names;
}

// The rows of the README's table of keys under "Writing letters".
std::vector<std::string> ReadmeKeyRows() {
  std::ifstream file(VOCATIX_README);
  std::string line;
  while (std::getline(file, line) && line.rfind("## Writing letters", 0) != 0) {
  }
  while (std::getline(file, line) && line != "| key | does |") {
  }
  std::vector<std::string> rows;
  std::getline(file, line);  // |---|---|
  while (std::getline(file, line) && line.rfind("| ", 0) == 0) rows.push_back(line);
  return rows;
}

TEST(EditorKeys, TheReadmeNamesEveryKeyTheEditorTakesAndNoOther) {
  const std::vector<std::string> rows = ReadmeKeyRows();
  ASSERT_GT(rows.size(), 10u) << VOCATIX_README;
  const auto names = KeyNames();
  // Longest first, so that "Ctrl-Home" is not read as "Home".
  std::vector<std::string> byLength;
  for (const auto& [name, codes] : names) byLength.push_back(name);
  std::sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::string alternatives;
  for (const std::string& name : byLength)
    alternatives += (alternatives.empty() ? "" : "|") + std::regex_replace(name, std::regex(R"(\+)"), R"(\+)");
  const std::regex named("(^|[^A-Za-z0-9-])(" + alternatives + ")(?![A-Za-z0-9])");

  std::map<KeyCode, std::string> inReadme;
  for (const std::string& row : rows)
    for (auto it = std::sregex_iterator(row.begin(), row.end(), named); it != std::sregex_iterator(); ++it)
      for (const KeyCode code : names.at((*it)[2])) inReadme[code] = (*it)[2];

  std::set<KeyCode> taken;
  for (const EditorKeyLine& line : EditorKeyLines())
    for (const EditorBinding& binding : line.bindings) {
      taken.insert(binding.key);
      EXPECT_TRUE(inReadme.count(binding.key))
          << "the README does not name key " << binding.key << " (" << (line.keys ? line.keys : "a typing key") << ")";
    }
  for (const auto& [code, name] : inReadme)
    EXPECT_TRUE(taken.count(code)) << "the README names " << name << ", which the editor does not take";
}

// Each key of the table does one thing.
TEST(EditorKeys, NoKeyIsBoundTwice) {
  std::set<KeyCode> seen;
  for (const EditorKeyLine& line : EditorKeyLines())
    for (const EditorBinding& binding : line.bindings)
      EXPECT_TRUE(seen.insert(binding.key).second) << "key " << binding.key << " of " << line.keys;
}

// The key bar in the order of its places. Its last entries (^Z Undo, F7 Spell) lie past
// column 80 and are not shown.
TEST(EditorKeys, TheKeyBarShowsItsEntriesInTheirPlaces) {
  test::TestProgram t;
  SetUpColours(t.program);
  t.program.letterDirectory = t.dir.path() + "/";
  Screen shown;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 1) shown = screen;  // the new letter, Esc to come
  });
  t.device.Type("KEYS");
  t.device.Press({key::kReturn, key::kEsc});
  EditLetters(t.program);
  EXPECT_EQ(shown.RowText(25), "F1 Help  F2 Save  F10 Save+Leave  Esc Leave  F9 Mark  ^C Copy  ^V Paste  ^F Find");
}

}  // namespace
}  // namespace vx
