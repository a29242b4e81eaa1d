/*
 * Exercises Form, a screen of entry fields bound to the caller's variables. FormFixture places a
 * Form in a fixed area of a console on a HeadlessDevice; each test adds fields and scripts keys,
 * then Run reads the keys and returns how the form ended. Pictures shape typed text, refused keys
 * sound a tone the device records, and checks and hooks run as fields are left and entered. When
 * the script runs out Run throws, and LastWaitScreen shows the form as it waited.
 */
#include "screen/form.h"

#include <gtest/gtest.h>

#include "screen/headless.h"
#include "support/screen_text.h"

namespace vx {
namespace {

// Prompt, field and editing colours, as the attribute checks below show: prompts 0x0F, fields
// 0x0B, the field being edited 0x1E.
EntryColours Colours() { return EntryColours{0x0F, 0x0B, 0x1E}; }

struct FormFixture : ::testing::Test {
  HeadlessDevice device;
  Console console{device};
  Screen& screen = console.screen();
  Rect area{6, 5, 74, 20};
  Form form{console, area, Colours(), {key::kF10}};

  // Places are one-based and relative to the area. A prompt at column 2 lands on screen column 6 +
  // 2 - 1 = 7, and a field at column 20 lands on column 25.
  FieldPlace At(int row, const char* prompt = "") { return FieldPlace{prompt, 2, row, 20, row}; }
  std::string FieldText(int row, int width) { return screen.TextAt(area.left + 19, area.top + row - 1, width); }
};

// In a picture, ! upper-cases a letter and 9 takes a digit or a blank. Other characters, such as
// the dashes, are fixed and skipped over.
TEST_F(FormFixture, PicturesShapeWhatIsTyped) {
  std::string name, phone, state;
  form.AddText(At(1, "Name"), "!XXXX", name);
  form.AddText(At(2, "Phone"), "999-999-9999", phone);
  form.AddText(At(3, "State"), "!!", state);
  device.Type("smith");
  device.Press(key::kDown);
  device.Type("5a55 12x3456");  // a and x refused, the blank taken; dashes passed over
  device.Press(key::kDown);
  device.Type("ny");
  device.Press(key::kF10);
  EXPECT_EQ(form.Run(), FormExit::Done);
  EXPECT_EQ(name, "Smith");
  EXPECT_EQ(phone, "555- 12-3456");
  EXPECT_EQ(state, "NY");
  EXPECT_EQ(device.Tones().size(), 2u) << "one refusal sound per refused key";
  EXPECT_EQ(FieldText(2, 12), "555- 12-3456");
  EXPECT_EQ(screen.TextAt(7, 5, 4), "Name");
  EXPECT_EQ(screen.At(7, 5).attr, 0x0F);
  EXPECT_TRUE(test::AttrRun(screen, 25, 5, 5, 0x0B)) << "fields in the field colour after the run";
}

TEST_F(FormFixture, EditingKeysInsideAField) {
  std::string text = "ABCDE";
  form.AddText(At(1), "XXXXXXXX", text);
  device.Press({key::kRight, key::kDel});      // ACDE
  device.Press({key::kEnd, key::kBackspace});  // ACD
  // Ins switches between overwrite, the mode a field starts in, and insert; the next Ins switches
  // back.
  device.Press({key::kHome, key::kIns});
  device.Type("xy");  // insert: xyACD
  device.Press({key::kIns, key::kRight});
  device.Type("z");  // overwrite: xyAzD
  device.Press(key::kF10);
  form.Run();
  EXPECT_EQ(text, "xyAzD");
}

// A field takes no more than it holds: what is typed past its end is refused with a sound,
// never written over its last character; Backspace there takes that character back.
TEST_F(FormFixture, TypingPastTheLastPositionIsRefused) {
  struct Case {
    const char* what;
    std::string picture;
    std::vector<KeyCode> before;  // e.g. insert mode
    const char* typed;
    std::vector<KeyCode> after;
    const char* stored;
    size_t tones;
  };
  // The seven-place picture keeps Mercury and refuses the last four characters, blank included.
  // After abcd, e and f are refused, and Backspace at the end removes d. Insert mode in a full
  // field refuses x.
  const Case cases[] = {
      {"a long company", "!XXXXXX", {}, "mercury inc", {}, "Mercury", 4},
      {"a fifth digit", "9999", {}, "12345", {}, "1234", 1},
      {"Backspace past the end, then a letter", "XXXX", {}, "abcdef", {key::kBackspace}, "abc", 2},
      {"insert into a full field", "XXXX", {}, "abcd", {key::kHome, key::kIns, 'x'}, "abcd", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDevice d;
    Console con{d};
    Form f{con, area, Colours(), {key::kF10}};
    std::string text;
    f.AddText(At(1), c.picture, text);
    for (KeyCode k : c.before) d.Press(k);
    d.Type(c.typed);
    for (KeyCode k : c.after) d.Press(k);
    d.Press(key::kF10);
    f.Run();
    EXPECT_EQ(text, c.stored);
    EXPECT_EQ(d.Tones().size(), c.tones);
  }
}

TEST_F(FormFixture, IntegerRangeAndDateAreChecked) {
  int16_t margin = 5;
  Date date{1992, 6, 15};
  form.AddInteger(At(1), "99", margin, 1, 20);
  form.AddDate(At(2), date);
  // The integer field allows 1 to 20, so leaving it with 25 is refused with a tone; Home and 12
  // then overwrite it. The date field refuses February 30 on F10, so the form runs on until the
  // second F10.
  device.Type("25");
  device.Press(key::kDown);  // refused: stays in the field
  device.Press({key::kHome});
  device.Type("12");
  device.Press(key::kDown);
  device.Type("0230");  // 02/30/1992 is no date
  device.Press(key::kF10);
  device.Press({key::kHome});
  device.Type("0229");  // 1992 is a leap year
  device.Press(key::kF10);
  EXPECT_EQ(form.Run(), FormExit::Done);
  EXPECT_EQ(margin, 12);
  EXPECT_EQ(date, (Date{1992, 2, 29}));
  EXPECT_EQ(device.Tones().size(), 2u);
  EXPECT_EQ(FieldText(2, 10), "02/29/1992");
}

// A check gets the field's text by reference before the field is left by Down or F10. Here XX is
// rewritten to OT, and the rewritten text is both stored and redrawn.
TEST_F(FormFixture, ChecksRunOnLeavingAndMayReplaceTheText) {
  std::string a, b, c;
  std::vector<std::string> checked;
  form.AddText(At(1), "!!", a);
  form.AddText(At(2), "!!", b);
  form.AddText(At(3), "!!", c);
  auto upperCheck = [&](const char* name) {
    return [&, name](std::string& text) {
      checked.push_back(name);
      if (text == "XX") text = "OT";
      return true;
    };
  };
  form.SetCheck(0, upperCheck("a"));
  form.SetCheck(1, upperCheck("b"));
  form.SetCheck(2, upperCheck("c"));
  device.Type("xx");
  device.Press(key::kDown);
  device.Type("xx");
  device.Press(key::kF10);  // F10 runs the check of the field it is pressed in
  EXPECT_EQ(form.Run(), FormExit::Done);
  EXPECT_EQ(checked, (std::vector<std::string>{"a", "b"})) << "c was never entered: not checked";
  EXPECT_EQ(a, "OT");
  EXPECT_EQ(b, "OT");
  EXPECT_EQ(FieldText(1, 2), "OT");
  EXPECT_EQ(FieldText(2, 2), "OT");

  checked.clear();
  // The second Run starts in the field SetCurrentField names, and that field is still current
  // after Esc.
  form.SetCurrentField(2);
  device.Type("xx");
  device.Press(key::kEsc);  // Esc: no check
  EXPECT_EQ(form.Run(), FormExit::Cancelled);
  EXPECT_TRUE(checked.empty());
  EXPECT_EQ(c, "XX") << "text is written back as it is typed";
  EXPECT_EQ(form.CurrentField(), 2);
}

TEST_F(FormFixture, HooksAndSkippedFields) {
  std::string t[4];
  for (int i = 0; i < 4; ++i) form.AddText(At(i + 1), "XX", t[i]);
  form.SetSkipped(1, true);
  form.SetSkipped(2, true);
  std::vector<int> changes, exits;
  form.SetFieldChangeHook([&](int f) { changes.push_back(f); });
  form.SetFieldExitHook([&](int f) { exits.push_back(f); });
  // With fields 1 and 2 skipped, Down and Up move between 0 and 3, and Shift-Tab and Tab wrap
  // between them. The change hook also hears the first field, and the exit hook hears the field
  // F10 ends in, so each list has five entries for four moves.
  device.Press({key::kDown, key::kUp, key::kShiftTab, key::kTab, key::kF10});
  form.Run();
  EXPECT_EQ(changes, (std::vector<int>{0, 3, 0, 3, 0}));
  EXPECT_EQ(exits, (std::vector<int>{0, 3, 0, 3, 0}));
  EXPECT_EQ(form.CurrentField(), 0);
}

TEST_F(FormFixture, ClearOnFirstCharacter) {
  std::string jobs = "ACE", other = "ACE";
  form.AddText(At(1), "!!!!!!!!!!", jobs);
  form.AddText(At(2), "!!!!!!!!!!", other);
  form.SetClearOnFirstChar(0, true);
  form.SetClearOnFirstChar(1, true);
  device.Type("q");
  device.Press(key::kDown);
  device.Press(key::kRight);  // not a character: the old contents stay
  device.Type("q");
  device.Press(key::kF10);
  form.Run();
  // Clearing happens only when the first key is a character: q replaces ACE with Q. In the second
  // field Right comes first, so q overwrites C, giving AQE.
  EXPECT_EQ(jobs, "Q");
  EXPECT_EQ(other, "AQE");
}

TEST_F(FormFixture, ChoiceStopsAndYesNo) {
  bool count = false;
  form.AddChoice(At(1));
  form.AddYesNo(At(2), count);
  device.Type("x");  // ignored on a choice stop
  device.Press(key::kReturn);
  // Return on a choice stop ends Run with OpenChoice and leaves that stop current for the caller.
  EXPECT_EQ(form.Run(), FormExit::OpenChoice);
  EXPECT_EQ(form.CurrentField(), 0);
  form.SetCurrentField(1);
  // A yes/no field takes only Y or N: q is refused with a tone, and y is stored as true and shown
  // as Y.
  device.Type("qy");
  device.Press(key::kF10);
  EXPECT_EQ(form.Run(), FormExit::Done);
  EXPECT_TRUE(count);
  EXPECT_EQ(device.Tones().size(), 1u) << "Q refused";
  EXPECT_EQ(FieldText(2, 1), "Y");
}

TEST_F(FormFixture, EditedFieldColourAndCursor) {
  std::string a = "ab", b;
  form.AddText(At(1), "XXXX", a);
  form.AddText(At(2), "XXXX", b);
  device.Press(key::kDown);
  // Run throws once Down has been read. The screen at that wait shows field 2 in the editing
  // colour, field 1 back in the field colour, and the cursor at the start of field 2.
  EXPECT_THROW(form.Run(), ScriptExhausted);
  const Screen& s = device.LastWaitScreen();
  EXPECT_TRUE(test::AttrRun(s, 25, 6, 4, 0x1E));
  EXPECT_TRUE(test::AttrRun(s, 25, 5, 4, 0x0B));
  EXPECT_EQ(s.CursorRow(), 6);
  EXPECT_EQ(s.CursorCol(), 25);
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Normal);
}

// A device that cannot vouch for its function keys has its note on row 25 while the form
// waits; the row is as it was once the form ends. With nothing to say, row 25 is left alone.
TEST_F(FormFixture, TheDevicesKeyNoteStandsOnRow25WhileTheFormRuns) {
  struct Case {
    std::string note;
  };
  const Case cases[] = {{"No F10 key is known for TERM=ansi: if F10 and F12 fail, try TERM=xterm"}, {""}};
  std::string name;
  form.AddText(At(1, "Name"), "XXXX", name);
  // A background pattern on row 25 makes both the note and the row's restoring visible.
  screen.FillRect(Rect{1, 25, kColumns, 25}, 176, 0x07);  // the background pattern
  const std::string before = screen.RowText(25);
  for (const Case& c : cases) {
    device.SetKeyNote(c.note);
    Screen waiting;
    device.OnWait([&](const Screen& s) { waiting = s; });
    device.Press(key::kF10);
    EXPECT_EQ(form.Run(), FormExit::Done);
    if (c.note.empty()) {
      EXPECT_EQ(waiting.RowText(25), before);
    } else {
      const int length = static_cast<int>(c.note.size());
      // The note is centred. A 10-character note on 80 columns would start at column (80 - 10) / 2
      // + 1 = 36.
      EXPECT_EQ(test::FindOnRow(waiting, 25, c.note), (kColumns - length) / 2 + 1) << waiting.RowText(25);
      EXPECT_TRUE(test::AttrRun(waiting, (kColumns - length) / 2 + 1, 25, length, 0x0E));
    }
    EXPECT_EQ(screen.RowText(25), before) << "the row as it was";
    EXPECT_EQ(screen.At(1, 25), (Cell{176, 0x07}));
  }
}

TEST(Dates, DaysInMonth) {
  EXPECT_EQ(DaysInMonth(1992, 2), 29);
  // February has 29 days in a century year only when the year divides by 400; a month out of range
  // gives 0.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1993, 4), 30);
  EXPECT_EQ(DaysInMonth(1993, 13), 0);
}

}  // namespace
}  // namespace vx
