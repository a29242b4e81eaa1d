// The word processor's editing keys on the headless console: undo in steps by the program's
// clock, redo, Ctrl-J's refill, down to the bytes saved.
#include <gtest/gtest.h>

#include <functional>

#include "editor/letter_editor.h"
#include "editor/word_processor.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// Item 3 on a fresh program with EDIT.LET holding `text`: `keys` pressed in the editor, then
// F10. The letter's bytes then; the screen kept when the program waited with `keysLeftThen`
// keys still to come (F10 among them).
std::string Edit(const std::string& text, const std::function<void(test::TestProgram&)>& keys,
                 int64_t msBetweenKeys = 0, Screen* screenAtWait = nullptr, size_t keysLeftThen = 0) {
  test::TestProgram t;
  // The callback runs at every wait, and a wait with exactly keysLeftThen keys still queued
  // overwrites the copy. If several waits share that count, the last one is kept. For example,
  // keysLeftThen of 1 keeps the screen shown while only the closing F10 remains.
  if (screenAtWait)
    t.device.OnWait([&t, screenAtWait, keysLeftThen](const Screen& screen) {
      if (t.device.KeysLeft() == keysLeftThen) *screenAtWait = screen;
    });
  SetUpColours(t.program);
  t.program.letterDirectory = t.dir.path() + "/";
  t.clock.SetStep(msBetweenKeys);
  t.dir.Write("EDIT.LET", text);
  // Keys are queued in order and only read once EditLetters runs, so these two Returns come ahead
  // of whatever keys(t) adds, and F10 is queued after them.
  t.device.Press({key::kReturn, key::kReturn});
  keys(t);
  // F10 is always the last key, so the cases' key lists leave it out and the editor's saved bytes
  // are what Edit returns.
  t.device.Press(key::kF10);
  EditLetters(t.program);
  // A key left unread would mean the editor stopped early or waited somewhere unexpected. Without
  // this check the saved bytes alone could hide that.
  EXPECT_EQ(t.device.KeysLeft(), 0u) << "every key was read";
  return t.dir.Read("EDIT.LET");
}

// A typed sentence is one undo step while the keys come quickly; with more than a second
// between them (by the program's clock) each key is a step of its own.
TEST(EditingKeys, OneCtrlZTakesBackATypedRunUntilAPause) {
  struct Case {
    const char* what;
    int64_t msBetweenKeys;
    std::string after;
  };
  const Case cases[] = {
      {"typed without a pause: the whole sentence", 0, "Dear Sir,\r\n"},
      {"a second exactly between keys is no pause", 1000, "Dear Sir,\r\n"},
      {"more than a second between keys: the last key only", 1500, "Dear Sir, I apply\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = Edit(
        "Dear Sir,\r\n",
        [](test::TestProgram& t) {
          t.device.Press(key::kEnd);
          t.device.Type(" I apply.");
          t.device.Press(key::Ctrl('Z'));
        },
        c.msBetweenKeys);
    EXPECT_EQ(saved, c.after);
  }
}

TEST(EditingKeys, CtrlJRefillsCtrlRRedoesUntilAChange) {
  const std::string letter = "Dear Sir,\r\n\r\nI am\r\nwriting to\r\napply.\r\n";
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string after;
  };
  // In the fourth case the cursor stays on "Dear Sir,", whose paragraph is already one line, so
  // Ctrl-J changes nothing. In the last case the same no-op Ctrl-J sits between the undo and
  // Ctrl-R.
  const Case cases[] = {
      {"Ctrl-J: the paragraph at the cursor on one line",
       {key::kDown, key::kDown, key::Ctrl('J')},
       "Dear Sir,\r\n\r\nI am writing to apply.\r\n"},
      {"undone and redone",
       {key::kDown, key::kDown, key::Ctrl('J'), key::Ctrl('Z'), key::Ctrl('R')},
       "Dear Sir,\r\n\r\nI am writing to apply.\r\n"},
      {"a change after the undo: nothing to redo",
       {key::kDown, key::kDown, key::Ctrl('J'), key::Ctrl('Z'), key::kEnd, '!', key::Ctrl('R')},
       "Dear Sir,\r\n\r\nI am!\r\nwriting to\r\napply.\r\n"},
      {"a Ctrl-J that changes nothing is no step: Ctrl-Z takes back the key before it",
       {key::kEnd, '!', key::Ctrl('J'), key::Ctrl('Z')},
       letter},
      {"nor does it end what Ctrl-R can redo",
       {key::kDown, key::kDown, key::Ctrl('J'), key::Ctrl('Z'), key::kUp, key::kUp, key::Ctrl('J'), key::Ctrl('R')},
       "Dear Sir,\r\n\r\nI am writing to apply.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(letter,
                   [&](test::TestProgram& t) {
                     for (KeyCode k : c.keys) t.device.Press(k);
                   }),
              c.after);
  }
}

void Keys(test::TestProgram& t, const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) t.device.Press(k);
}

// Returns n copies of k, so a run of the same key can be spliced into a case's list.
std::vector<KeyCode> Times(int n, KeyCode k) { return std::vector<KeyCode>(static_cast<size_t>(n), k); }

// Takes the left list by value and appends to that copy, so Times(...) + {...} chains build one
// key list without touching either operand.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(EditingKeys, BlocksAreMarkedCutCopiedPastedAndDeleted) {
  const std::string letter = "First one. Second one.\r\n\r\nThird.\r\n";
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string after;
  };
  // Eleven Shift+Rights mark "First one. " with its space. Ten plain Rights under F9 mark "First
  // one." without it. In the paste case the line grows to four copies of 22 characters.
  // "one.First" would end at column 71, past 70, so the line breaks after "Second" at 61.
  const Case cases[] = {
      {"Shift+Right marks, Ctrl-X cuts, Ctrl-V pastes in another paragraph",
       Times(11, key::kShiftRight) + std::vector<KeyCode>{key::Ctrl('X'), key::kDown, key::kDown, key::Ctrl('V')},
       "Second one.\r\n\r\nFirst one. Third.\r\n"},
      {"F9 marks with the plain arrows; Ctrl-C copies",
       std::vector<KeyCode>{key::F(9)} + Times(10, key::kRight) +
           std::vector<KeyCode>{key::F(9), key::Ctrl('C'), key::kCtrlEnd, key::Ctrl('V')},
       "First one. Second one.\r\n\r\nThird.First one.\r\n"},
      {"Shift+End and Shift+Down across lines; Del removes the block",
       {key::kShiftDown, key::kShiftDown, key::kShiftEnd, key::kDel},
       "\r\n"},
      {"a plain move drops the mark: Del deletes one character",
       {key::kShiftRight, key::kShiftRight, key::kRight, key::kDel},
       "Firt one. Second one.\r\n\r\nThird.\r\n"},
      {"a paste that pushes a line past 70 carries its words down the paragraph",
       std::vector<KeyCode>{key::kShiftEnd, key::Ctrl('C'), key::kEnd} + Times(3, key::Ctrl('V')),
       "First one. Second one.First one. Second one.First one. Second\r\none.First one. Second one.\r\n\r\nThird.\r\n"},
      {"cut and paste undone: two steps",
       Times(6, key::kShiftRight) +
           std::vector<KeyCode>{key::Ctrl('X'), key::kEnd, key::Ctrl('V'), key::Ctrl('Z'), key::Ctrl('Z')},
       letter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(letter, [&](test::TestProgram& t) { Keys(t, c.keys); }), c.after);
  }
}

// The letter's first line is on screen row 2, with row 1 being the status row. The kept screen is
// the one at the wait before F10. Two Shift+Rights mark columns 1 and 2. "Dear " is five
// characters, so the 13-character marker fills columns 6 through 18 and the comma at 19 is text
// again.
TEST(EditingKeys, TheMarkedBlockAndFieldMarkersInTheirColours) {
  Screen screen;
  Edit(
      "Dear <<FirstName>>,\r\n",
      [](test::TestProgram& t) {
        Keys(t, {key::kShiftRight, key::kShiftRight});
      },
      0, &screen, 1);
  EXPECT_EQ(screen.At(1, 2).attr, editor_attr::kBlock);
  EXPECT_EQ(screen.At(2, 2).attr, editor_attr::kBlock);
  EXPECT_EQ(screen.At(3, 2).attr, editor_attr::kText) << "the block ends at the cursor";
  EXPECT_EQ(screen.At(5, 2).attr, editor_attr::kText);
  EXPECT_EQ(screen.At(6, 2).attr, editor_attr::kField) << "<<FirstName>> from column 6";
  EXPECT_EQ(screen.At(18, 2).attr, editor_attr::kField);
  EXPECT_EQ(screen.At(19, 2).attr, editor_attr::kText);
}

TEST(EditingKeys, F4InsertsTheChosenField) {
  Screen screen;
  const std::string saved = Edit(
      "Dear \r\n",
      [](test::TestProgram& t) {
        // With two keys left (Return and F10), the kept screen is the pick list after the five
        // Downs. Return then picks <<Company>>, the entry those Downs reach.
        Keys(t, std::vector<KeyCode>{key::kEnd, key::F(4)} + Times(5, key::kDown) + std::vector<KeyCode>{key::kReturn});
      },
      0, &screen, 2);
  EXPECT_EQ(saved, "Dear <<Company>>\r\n");
  std::string listed;
  for (int row = 1; row <= 25; ++row) listed += screen.RowText(row) + "\n";
  for (const char* marker : {"<<Salutation>>", "<<FirstName>>", "<<Company>>", "<<Today>>"})
    EXPECT_NE(listed.find(marker), std::string::npos) << marker << " in the pick list\n" << listed;
}

// Ctrl-F finds the text typed, case ignored; F3 the next, Shift-F3 the one before; past an
// end the search goes on from the other with a note on the status row.
TEST(EditingKeys, FindGoesOnFromTheOtherEndWithANote) {
  // "apple" appears in both cases. The cursor starts on the first "apple", yet the first case
  // lands on "Apple pie", so a match at the cursor itself is passed over.
  const std::string letter = "apple\r\nbanana\r\nApple pie\r\n";
  struct Case {
    const char* what;
    std::vector<KeyCode> after;  // keys after Ctrl-F "apple"
    std::string saved;           // "X" typed where the cursor ends
    std::string note;
  };
  // The kept screen is the one waiting for "X" and F10, so row 1 still shows the note left by the
  // last search key.
  const Case cases[] = {
      {"the first after the cursor, case ignored", {}, "apple\r\nbanana\r\nXApple pie\r\n", ""},
      {"F3 past the end: from the top", {key::F(3)}, "Xapple\r\nbanana\r\nApple pie\r\n", "Searched on from the top"},
      {"Shift-F3 before the first: from the end",
       {key::F(3), key::ShiftF(3)},
       "apple\r\nbanana\r\nXApple pie\r\n",
       "Searched on from the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    const std::string saved = Edit(
        letter,
        [&](test::TestProgram& t) {
          t.device.Press(key::Ctrl('F'));
          t.device.Type("apple");
          t.device.Press(key::kReturn);
          Keys(t, c.after);
          t.device.Type("X");
        },
        0, &screen, 2);
    EXPECT_EQ(saved, c.saved);
    const std::string status = screen.RowText(1);
    if (c.note.empty())
      EXPECT_EQ(status.find("Searched"), std::string::npos) << status;
    else
      EXPECT_NE(status.find(c.note), std::string::npos) << status;
  }
}

// F6 asks at each place from the cursor on; each replacement is one undo step, "All" one
// step for all it replaced.
TEST(EditingKeys, ReplaceAsksAtEachPlaceAndAllIsOneUndoStep) {
  // Three matches: "cat", "Cat" and "cat". "All" turns "Cat" into "dog" too, so replacing ignores
  // case. Both 'A' and 'Y' are accepted as well as their lower-case forms. In the last case Ctrl-Z
  // restores only the second Yes.
  const std::string letter = "a cat and a Cat\r\ncat\r\n";
  struct Case {
    const char* what;
    std::vector<KeyCode> answers;
    std::string saved;
  };
  const Case cases[] = {
      {"All", {'a'}, "a dog and a dog\r\ndog\r\n"},
      {"All undone in one step", {'A', key::Ctrl('Z')}, letter},
      {"Yes, No, Yes", {'y', 'n', 'Y'}, "a dog and a Cat\r\ndog\r\n"},
      {"Esc stops", {'y', key::kEsc}, "a dog and a Cat\r\ncat\r\n"},
      {"each Yes its own step", {'y', 'y', key::kEsc, key::Ctrl('Z')}, "a dog and a Cat\r\ncat\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = Edit(letter, [&](test::TestProgram& t) {
      t.device.Press(key::F(6));
      t.device.Type("cat");
      t.device.Press(key::kReturn);
      t.device.Type("dog");
      t.device.Press(key::kReturn);
      Keys(t, c.answers);
    });
    EXPECT_EQ(saved, c.saved);
  }
}

// The Find prompt of Ctrl-F and F6 offers the last text sought: what is typed replaces it.
TEST(EditingKeys, TheFindPromptOffersTheLastTextSoughtAndTypingReplacesIt) {
  struct Case {
    const char* what;
    std::string letter;
    std::function<void(test::TestProgram&)> keys;
    std::string saved;
  };
  // In the second case, Ctrl-Home returns to the top so the second F6 meets every "dog". In the
  // third, the F6 prompt offers "ca" from Ctrl-F, End moves to its end, and "t" is appended rather
  // than replacing it.
  const Case cases[] = {
      {"Ctrl-F twice: the second text is sought, not the two run together", "apple\r\nbanana\r\nApple pie\r\n",
       [](test::TestProgram& t) {
         t.device.Press(key::Ctrl('F'));
         t.device.Type("apple");
         t.device.Press({key::kReturn, key::Ctrl('F')});
         t.device.Type("banana");
         t.device.Press(key::kReturn);
         t.device.Type("X");
       },
       "apple\r\nXbanana\r\nApple pie\r\n"},
      {"F6 twice: the second replacement finds its text", "a cat and a Cat\r\ncat\r\n",
       [](test::TestProgram& t) {
         t.device.Press(key::F(6));
         t.device.Type("cat");
         t.device.Press(key::kReturn);
         t.device.Type("dog");
         t.device.Press({key::kReturn, 'a', key::kCtrlHome, key::F(6)});
         t.device.Type("dog");
         t.device.Press(key::kReturn);
         t.device.Type("cow");
         t.device.Press({key::kReturn, 'a'});
       },
       "a cow and a cow\r\ncow\r\n"},
      {"End keeps the text offered", "a cat and a Cat\r\ncat\r\n",
       [](test::TestProgram& t) {
         t.device.Press(key::Ctrl('F'));
         t.device.Type("ca");
         t.device.Press({key::kReturn, key::kCtrlHome, key::F(6), key::kEnd});
         t.device.Type("t");
         t.device.Press(key::kReturn);
         t.device.Type("dog");
         t.device.Press({key::kReturn, 'a'});
       },
       "a dog and a dog\r\ndog\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(c.letter, c.keys), c.saved);
  }
}

TEST(EditingKeys, F1AndCtrlGListTheKeysUntilEsc) {
  // Each Edit call builds a fresh program, so the help screen and the letter after Esc come from
  // two separate runs. One is kept with Esc and F10 left, the other with only F10 left.
  for (const KeyCode help : {key::F(1), key::kCtrlG}) {
    SCOPED_TRACE(help);
    Screen shown, after;
    Edit(
        "Dear Sir,\r\n",
        [&](test::TestProgram& t) {
          Keys(t, {help, key::kEsc});
        },
        0, &shown, 2);
    std::string window;
    for (int row = 1; row <= 25; ++row) window += shown.RowText(row) + "\n";
    for (const char* line : {"Ctrl-X Ctrl-C Ctrl-V", "Cut, copy, paste", "F3 Shift-F3", "Ctrl-Z Ctrl-R", "Refill"})
      EXPECT_NE(window.find(line), std::string::npos) << line << "\n" << window;
    Edit(
        "Dear Sir,\r\n",
        [&](test::TestProgram& t) {
          Keys(t, {help, key::kEsc});
        },
        0, &after, 1);
    // Nine characters from column 1 of row 2, the letter's first line.
    EXPECT_EQ(after.TextAt(1, 2, 9), "Dear Sir,") << "the letter again after Esc";
  }
}

}  // namespace
}  // namespace vx
