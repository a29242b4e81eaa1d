/*
 * Checks PullDownMenu. A menu is built with a position, a size, a header and colours, and AddItem
 * puts each item on a row counted from the top, with a key and an optional disabled flag. Frame
 * reports the box grown to fit the items. Show draws the menu over the screen and Remove puts back
 * what lay beneath. Choose reads scripted keys and returns a MenuChoice: the chosen key or, after
 * Esc, the highlighted one.
 */
#include "screen/menu.h"

#include <gtest/gtest.h>

#include "screen/headless.h"
#include "support/screen_text.h"

namespace vx {
namespace {

// One attribute per part of the menu, so each attribute check names a single part.
MenuColours Colours() {
  MenuColours c;
  c.frame = 0x02;
  c.header = 0x74;
  c.items = 0x0B;
  c.highlight = 0x1E;
  c.selectionChar = 0x0E;
  c.disabled = 0x03;
  return c;
}

struct MenuFixture : ::testing::Test {
  HeadlessDevice device;
  Console console{device};
  Screen& screen = console.screen();
};

// The program's menus as their callers build them, and the frames they must end up with.
TEST_F(MenuFixture, WidensAndGrowsToFitItsItems) {
  struct Case {
    const char* name;
    int left, top, width, height;
    std::vector<std::pair<int, std::string>> items;
    Rect frame;
  };
  const Case cases[] = {
      {"main",
       20,
       4,
       40,
       17,
       {{2, "1 - VIEW/SEARCH/ADD employers."},
        {12, "6 - Print ORDER form (Latest Edition)."},
        {14, "7 - EXIT VOCATIX."}},
       {20, 4, 61, 20}},
      {"list", 38, 3, 29, 7, {{2, "S - Corvanta List"}, {4, "A - Additional List (Created By You)"}}, {38, 3, 77, 9}},
      {"search", 49, 2, 29, 11, {{2, "A - All"}, {8, "C - Combined"}}, {49, 2, 77, 12}},
      {"region",
       44,
       1,
       29,
       25,
       {{4, "               HI, ID, MT, NM,"}, {12, "3 - North-East & Mid-Atlantic"}, {22, "5 - Other"}},
       {44, 1, 77, 25}},
      {"job function", 48, 2, 29, 14, {{6, "G - General Business / Mgmt"}, {11, "O - Other"}}, {48, 2, 78, 15}},
      {"mode", 59, 11, 19, 7, {{2, "V - View"}, {4, "A - Add Records"}}, {59, 11, 77, 17}},
      {"grows down", 10, 5, 20, 3, {{6, "X - Far down"}}, {10, 5, 29, 12}},
  };
  // A frame starts at left, top, left + width - 1, top + height - 1. An item widens it to left + 2
  // + the item's length + 1 and lowers it to top + row + 1. For list, 38 + 2 + 36 + 1 = 77; for
  // grows down, 5 + 6 + 1 = 12.
  for (const Case& c : cases) {
    PullDownMenu menu(console, c.left, c.top, c.width, c.height, "", Colours());
    int key = 1;
    for (const auto& [row, text] : c.items) menu.AddItem(row, text, key++);
    EXPECT_EQ(menu.Frame(), c.frame) << c.name;
  }
}

TEST_F(MenuFixture, DrawsFrameHeaderItemsAndHighlight) {
  PullDownMenu menu(console, 20, 4, 40, 17, " VOCATIX MAIN MENU ", Colours());
  menu.AddItem(2, "1 - First", 1);
  menu.AddItem(4, "2 - Second", 2);
  menu.SetHighlight(2);
  menu.Show();
  // (20, 4) and (59, 20) are the frame's corners. Items start at column left + 2 on row top + row,
  // so item 2 sits at (22, 6): its first character in the selection colour, the rest in the item
  // colour.
  EXPECT_EQ(screen.At(20, 4).attr, 0x02);
  EXPECT_EQ(screen.At(59, 20).attr, 0x02);
  const int header = test::FindOnRow(screen, 4, " VOCATIX MAIN MENU ");
  ASSERT_GT(header, 20);
  EXPECT_TRUE(test::AttrRun(screen, header, 4, 19, 0x74));
  EXPECT_EQ(screen.TextAt(22, 6, 9), "1 - First");
  EXPECT_EQ(screen.At(22, 6).attr, 0x0E) << "selection character";
  EXPECT_TRUE(test::AttrRun(screen, 23, 6, 8, 0x0B));
  EXPECT_TRUE(test::AttrRun(screen, 22, 8, 10, 0x1E)) << "highlighted item";
  menu.Remove();
  EXPECT_EQ(screen.At(20, 4), Cell{}) << "what lay beneath is back";
}

TEST_F(MenuFixture, DisabledItemsAreDrawnAndSkipped) {
  PullDownMenu menu(console, 44, 1, 29, 25, " Select Region ", Colours());
  menu.AddItem(2, "1 - Western", 1);
  menu.AddItem(3, "    Includes - AK, AZ, CA, CO,", 11, true);
  menu.AddItem(4, "               WY.", 12, true);
  menu.AddItem(7, "2 - Mid-West", 2);
  menu.Show();
  // The first information line, at screen row 1 + 3, is drawn across its 30 characters in the
  // disabled colour.
  EXPECT_TRUE(test::AttrRun(screen, 46, 4, 30, 0x03));
  device.Press({key::kDown});
  device.Type("\r");
  // Down from item 1 passes disabled rows 3 and 4 to key 2, and a typed CR acts as Return. The
  // highlight carries into the next Choose.
  EXPECT_EQ(menu.Choose().key, 2) << "Down moves past the disabled lines";
  device.Press({key::kDown, key::kReturn});
  EXPECT_EQ(menu.Choose().key, 1) << "and wraps around to the first item";
  device.Type(" ");  // the information lines' first character is a blank: never chosen
  device.Press(key::kReturn);
  EXPECT_EQ(menu.Choose().key, 1);
  menu.SetHighlight(12);
  EXPECT_EQ(menu.Highlighted(), 2) << "a highlight asked for on a disabled line moves on";
}

TEST_F(MenuFixture, FirstCharacterChoosesEscLeavesWithTheHighlight) {
  PullDownMenu menu(console, 49, 2, 29, 11, " Select Search Options ", Colours());
  menu.AddItem(2, "A - All", 1);
  menu.AddItem(4, "R - By Region", 2);
  menu.AddItem(6, "J - By Job Function", 3);
  menu.AddItem(8, "C - Combined", 4);

  device.Type("j");
  MenuChoice choice = menu.Choose();
  EXPECT_TRUE(choice.chosen);
  EXPECT_EQ(choice.key, 3) << "lower case chooses too";

  menu.SetHighlight(1);
  device.Press({key::kDown, key::kEsc});
  choice = menu.Choose();
  EXPECT_FALSE(choice.chosen);
  EXPECT_EQ(choice.key, 2) << "Esc reports the item highlighted when the menu closed";

  // After Esc the highlight is still on key 2.
  device.Press({key::kUp, key::kUp, key::kF10, key::kReturn});
  choice = menu.Choose();
  EXPECT_EQ(choice.key, 4) << "Up from the second item wraps to the last; other keys do nothing";
  EXPECT_TRUE(menu.Shown()) << "the menu stays until removed";
}

}  // namespace
}  // namespace vx
