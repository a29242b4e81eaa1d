/*
 * Checks the list and entry screens built on the console. RunPickList shows a PickListLayout's
 * entries in columns under a header, moves a highlight with the keys read, and returns the entry
 * and the key that ended the list. PickListFrame gives the box the list takes. RunDirectoryList
 * lists files matching a mask through a PosixDos, with size and date, and returns the chosen path
 * or nothing. RunPrompt edits one field after a prompt text and returns its value and exit key.
 */
#include "screen/pick_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "host/posix_dos.h"
#include "screen/directory_list.h"
#include "screen/headless.h"
#include "screen/prompt.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

PickColours Colours() { return PickColours{0x0B, 0x02, 0x74, 0x1E, 0x03, 0x1E}; }

struct PickFixture : ::testing::Test {
  HeadlessDevice device;
  Console console{device};
  // The screen copied at the last wait for a key; after ScriptExhausted it shows the list as it
  // stood.
  const Screen& Waiting() { return device.LastWaitScreen(); }
};

// The state list: 52 entries in four columns of 13 rows.
PickListLayout States() {
  // Entries are numbered from 1; each text is six characters, and entry 52 reads Other.
  return {.left = 44,
          .top = 5,
          .right = 74,
          .maxBottom = 21,
          .header = " Select State ",
          .columns = 4,
          .count = 52,
          .itemText = [](int i) { return i == 52 ? std::string(" Other") : " S" + std::to_string(i % 10) + "   "; }};
}

TEST_F(PickFixture, FourColumnsMoveByRowsAndColumns) {
  const PickListLayout layout = States();
  // 52 entries in 4 columns need 13 rows, so the bottom is 5 + 13 + 1 = 19, short of maxBottom 21.
  EXPECT_EQ(PickListFrame(layout), (Rect{44, 5, 74, 19})) << "13 rows: grows only as far as needed";
  device.Press({key::kRight, key::kRight, key::kDown, key::kLeft});
  EXPECT_THROW(RunPickList(console, layout, Colours()), ScriptExhausted);
  const Screen& s = Waiting();
  // Entry 1 + 13 + 13 + 1 - 13 = 15: column 2, row 2.
  EXPECT_TRUE(test::AttrRun(s, 45 + 7, 7, 7, 0x1E));
  EXPECT_EQ(s.TextAt(45 + 21, 18, 6), " Other") << "entry 52: column 4, row 13";
  EXPECT_EQ(s.At(45, 6).attr, 0x0B);
  EXPECT_NE(test::FindOnRow(s, 5, " Select State "), 0);
  EXPECT_EQ(s.At(44, 5).attr, 0x02);

  // Each run starts again at the first entry, as the Up wrap below shows; End goes to entry 52.
  device.Press({key::kEnd, key::kRight, key::kReturn});
  PickResult r = RunPickList(console, layout, Colours());
  EXPECT_EQ(r.entry, 52) << "Right at the last column stays";
  EXPECT_EQ(r.endKey, key::kReturn);
  device.Press({key::kUp, key::kEsc});
  r = RunPickList(console, layout, Colours());
  EXPECT_EQ(r.entry, 52) << "Up from the first entry wraps to the last";
  EXPECT_EQ(r.endKey, key::kEsc);
}

// The list starts on entry 2, so Down leaves entry 3 highlighted. One column of 5 rows gives a
// bottom of 4 + 5 + 1 = 10, and after the run row 6 is as it was.
TEST_F(PickFixture, EscReportsTheHighlightedEntryAndTheScreenIsRestored) {
  const char* names[] = {" Mr", " Ms", " Dr", " Sr", " None"};
  const PickListLayout layout{.left = 30,
                              .top = 4,
                              .right = 38,
                              .maxBottom = 15,
                              .header = "",
                              .count = 5,
                              .itemText = [&](int i) { return std::string(names[i - 1]); },
                              .start = 2};
  const Screen before = console.screen();
  device.Press({key::kDown, key::kEsc});
  const PickResult r = RunPickList(console, layout, Colours());
  EXPECT_EQ(r.entry, 3);
  EXPECT_EQ(r.endKey, key::kEsc);
  EXPECT_EQ(PickListFrame(layout), (Rect{30, 4, 38, 10}));
  EXPECT_EQ(console.screen().RowText(6), before.RowText(6));
}

TEST_F(PickFixture, LongListsScrollInsideTheirWindow) {
  const PickListLayout layout{.left = 10,
                              .top = 2,
                              .right = 30,
                              .maxBottom = 7,  // four visible rows
                              .header = "",
                              .count = 10,
                              .itemText = [](int i) { return "Item " + std::to_string(i); }};
  // Four rows fit between top 2 and maxBottom 7. Two PgDn presses from item 1 reach item 9, drawn
  // on row 6, the window's last row, and highlighted across all 19 inner columns.
  device.Press({key::kPgDn, key::kPgDn});
  EXPECT_THROW(RunPickList(console, layout, Colours()), ScriptExhausted);
  const Screen& s = Waiting();
  EXPECT_EQ(s.TextAt(11, 6, 7), "Item 9 ");
  EXPECT_TRUE(test::AttrRun(s, 11, 6, 19, 0x1E));
}

TEST_F(PickFixture, DirectoryListShowsSizeAndDateAndReturnsThePath) {
  test::TempDir dir;
  dir.Write("SAMPLE1.LET", std::string(1174, 'x'));
  dir.Write("apply.let", "hi");
  dir.Write("notes.txt", "no");
  struct tm when {};
  when.tm_year = 92;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 12;
  // tm_year counts from 1900 and tm_mon from zero, which gives the 92 and the 03 in the row
  // checked below.
  const struct utimbuf times { std::mktime(&when), std::mktime(&when) };
  ::utime(dir.File("SAMPLE1.LET").c_str(), &times);
  PosixDos dos(dir.path());
  DirectoryListLayout layout;
  layout.directory = dir.path();
  layout.mask = "*.LET";

  // Both matching files stand side by side on row 3, so Right moves from apply.let to SAMPLE1.LET.
  // The mask matches .let as well as .LET, but not notes.txt.
  device.Press({key::kRight});
  EXPECT_THROW(RunDirectoryList(console, dos, layout, Colours()), ScriptExhausted);
  const Screen& s = Waiting();
  const std::string row = s.RowText(3);
  EXPECT_NE(row.find(" apply.let"), std::string::npos) << row;
  EXPECT_NE(row.find(" SAMPLE1.LET           1174 03/07/92"), std::string::npos) << row;
  EXPECT_EQ(s.RowText(4).find("notes"), std::string::npos);

  device.Press({key::kRight, key::kReturn});
  EXPECT_EQ(RunDirectoryList(console, dos, layout, Colours()), dir.path() + "/SAMPLE1.LET");
  device.Press(key::kEsc);
  EXPECT_EQ(RunDirectoryList(console, dos, layout, Colours()), std::nullopt);
  layout.mask = "*.DOC";
  // No key is scripted here, so any wait would have thrown ScriptExhausted.
  EXPECT_EQ(RunDirectoryList(console, dos, layout, Colours()), std::nullopt) << "no file: nothing, no wait";
}

TEST_F(PickFixture, DirectoryListStopsAtItsLimit) {
  test::TempDir dir;
  for (int i = 0; i < 12; ++i) dir.Write(std::string(1, 'f').append(std::to_string(10 + i)).append(".let"), "");
  PosixDos dos(dir.path());
  DirectoryListLayout layout;
  layout.directory = dir.path() + "/";
  layout.mask = "*.let";
  layout.maxFiles = 10;
  device.Press({key::kEnd, key::kReturn});
  // With maxFiles 10, only f10 to f19 of the twelve files are listed, so End lands on f19. The
  // trailing slash in directory still gives a single slash in the path.
  EXPECT_EQ(RunDirectoryList(console, dos, layout, Colours()), dir.path() + "/f19.let");
}

TEST_F(PickFixture, OneFieldPromptWithAndWithoutPromptText) {
  const EntryColours colours{0x0F, 0x0B, 0x1E};
  device.Type("12");
  device.Press(key::kReturn);
  // The field follows the prompt at 17 + 39 = 56, and the four-place field shows 12 padded with
  // blanks.
  PromptResult r = RunPrompt(console, 17, 13, "Enter Number of Return Labels to Print ", "9999", 4, "", colours);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.exitKey, key::kReturn);
  EXPECT_EQ(r.value, "12");
  const Screen& s = console.screen();
  EXPECT_EQ(s.TextAt(17, 13, 39), "Enter Number of Return Labels to Print ");
  EXPECT_EQ(s.TextAt(56, 13, 4), "12  ");

  device.Type("Dear Friends");
  device.Press(key::kEsc);
  r = RunPrompt(console, 47, 5, "", "", 30, "", colours);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.exitKey, key::kEsc);
  // Esc sets accepted to false but still returns what was typed.
  EXPECT_EQ(r.value, "Dear Friends");
  EXPECT_EQ(s.TextAt(47, 5, 12), "Dear Friends") << "the field starts right at the position";

  device.Type("y");  // a one-character answer showing its current value
  device.Press(key::kReturn);
  r = RunPrompt(console, 33, 12, "Do you really want to delete this record? ", "!", 1, "N", colours);
  EXPECT_EQ(r.value, "Y");

  device.Type("/letters");
  device.Press(key::kReturn);
  r = RunPrompt(console, 6, 15, "Path ", "X", 29, "/home", colours);
  EXPECT_EQ(r.value, "/home/letters") << "typing goes behind the value shown";
}

// A value offered (the last text sought, say) stands marked until the first key: a typed
// character takes its place, Right or End keeps it; a value kept (as above) is typed onto.
TEST_F(PickFixture, APromptsOfferedValueIsReplacedByTypingOrKept) {
  const EntryColours colours{0x0F, 0x0B, 0x1E};
  struct Case {
    const char* what;
    PreFilled preFilled;
    std::vector<KeyCode> keys;
    std::string value;
  };
  const auto keys = [](std::string_view typed, std::vector<KeyCode> before = {}) {
    for (char c : typed) before.push_back(static_cast<uint8_t>(c));
    return before;
  };
  // Every case starts from LAKEHOUSE, nine characters. Home then X overwrites the first letter,
  // and Backspace first clears the whole value. Only the first key can replace the value, so d
  // then ab gives dab.
  const Case cases[] = {
      {"the first character typed replaces it", PreFilled::Offered, keys("data engineer"), "data engineer"},
      {"Return takes it as it is", PreFilled::Offered, {}, "LAKEHOUSE"},
      {"End keeps it: typing goes behind", PreFilled::Offered, keys(" Inc", {key::kEnd}), "LAKEHOUSE Inc"},
      {"Right keeps it too", PreFilled::Offered, keys("S", {key::kRight}), "LAKEHOUSES"},
      {"Home keeps it, the cursor at its start", PreFilled::Offered, keys("X", {key::kHome}), "XAKEHOUSE"},
      {"Backspace takes it all away", PreFilled::Offered, keys("x", {key::kBackspace}), "x"},
      {"only the first key replaces", PreFilled::Offered, keys("ab", {'d'}), "dab"},
      {"a kept value is typed onto, as before", PreFilled::Kept, keys("data"), "LAKEHOUSEdata"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One device serves every case, and each case ends with Return, so its keys are used up before
    // the next case.
    for (KeyCode k : c.keys) device.Press(k);
    device.Press(key::kReturn);
    const PromptResult r = RunPrompt(console, 1, 25, "Find: ", "X", 40, "LAKEHOUSE", colours, 0, c.preFilled);
    EXPECT_EQ(r.value, c.value);
  }
  Screen shown;
  device.OnWait([&](const Screen& screen) { shown = screen; });
  device.Press(key::kEsc);
  RunPrompt(console, 1, 25, "Find: ", "X", 40, "LAKEHOUSE", colours, 0, PreFilled::Offered);
  // The prompt is six characters, so the field starts at column 7 and LAKEHOUSE fills columns 7 to
  // 15. 0x61 is 0x1E with its nibbles swapped and the top bit cleared.
  EXPECT_EQ(shown.TextAt(7, 25, 9), "LAKEHOUSE");
  EXPECT_EQ(shown.At(7, 25).attr, 0x61) << "marked: the editing colour turned round";
  EXPECT_EQ(shown.At(15, 25).attr, 0x61);
  EXPECT_EQ(shown.At(16, 25).attr, 0x1E) << "the rest of the field as it is edited";
}

}  // namespace
}  // namespace vx
