// The word processor's text: editing operations, word wrap at column 70, undo.
#include "editor/letter_text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Lines = std::vector<std::string>;

void TypeText(LetterText& text, const std::string& typed) {
  for (char c : typed) text.Type(c);
}

TEST(LetterText, SplitJoinAndDelete) {
  LetterText text({"Dear Sir,", "Thanks."});
  text.MoveTo(0, 4);
  text.Return();
  EXPECT_EQ(text.Lines(), (Lines{"Dear", " Sir,", "Thanks."}));
  EXPECT_EQ(text.Row(), 1u);
  text.Backspace();  // at the start of a line: joins it to the one above
  EXPECT_EQ(text.Lines(), (Lines{"Dear Sir,", "Thanks."}));
  EXPECT_EQ(text.Column(), 4u);
  text.End();
  text.Delete();  // at the end: the next line comes up
  EXPECT_EQ(text.Lines(), (Lines{"Dear Sir,Thanks."}));
  text.DeleteLine();
  EXPECT_EQ(text.Lines(), (Lines{""}));
  text.Tab();
  TypeText(text, "x");
  EXPECT_EQ(text.Lines(), (Lines{"        x"}));
}

TEST(LetterText, OverwriteReplacesInsertMakesRoom) {
  LetterText text({"cat"});
  text.overwrite = true;
  TypeText(text, "b");
  EXPECT_EQ(text.Lines()[0], "bat");
  text.overwrite = false;
  TypeText(text, "o");
  EXPECT_EQ(text.Lines()[0], "boat");
}

TEST(LetterText, AWordThatWouldPassColumn70MovesDown) {
  LetterText text;
  const std::string sixtyEight(68, 'a');
  TypeText(text, sixtyEight + " word");
  EXPECT_EQ(text.Lines(), (Lines{sixtyEight, "word"}));
  EXPECT_EQ(text.Row(), 1u);
  EXPECT_EQ(text.Column(), 4u) << "the cursor goes with the word";

  // In the middle of a paragraph: the line's last word moves, the cursor stays.
  LetterText middle({"one two " + std::string(60, 'b') + " end"});
  middle.MoveTo(0, 4);
  TypeText(middle, "xx");
  EXPECT_EQ(middle.Lines(), (Lines{"one xxtwo " + std::string(60, 'b'), "end"}));
  EXPECT_EQ(middle.Row(), 0u);
  EXPECT_EQ(middle.Column(), 6u);

  LetterText longWord;
  TypeText(longWord, std::string(75, 'z'));
  EXPECT_EQ(longWord.Lines(), (Lines{std::string(70, 'z'), std::string(5, 'z')}))
      << "one word longer than the line is cut at column 70";
  EXPECT_EQ(longWord.Row(), 1u);
  EXPECT_EQ(longWord.Column(), 5u);
}

TEST(LetterText, UndoGoesBackToTheOpenedText) {
  const Lines opened{"Dear Sir,", "Thanks."};
  LetterText text(opened);
  EXPECT_FALSE(text.Changed());
  text.MoveTo(1, 7);
  TypeText(text, " Jo");
  text.Return();
  text.DeleteLine();
  text.Tab();
  while (text.Undo()) {
  }
  EXPECT_EQ(text.Lines(), opened);
  for (int i = 0; i < 150; ++i) {
    text.EndTypingRun();  // each its own step, as after a pause
    text.Type('x');
  }
  int undone = 0;
  while (text.Undo()) ++undone;
  EXPECT_EQ(undone, 100) << "the last hundred changes";
}

// Every kind of change, wraps and joins among them, in a long run: each undo gives back the
// text and cursor exactly as they stood before that change.
TEST(LetterText, EachUndoRestoresTheStateBeforeItsChange) {
  LetterText text({"Dear Sir,", "", std::string(60, 'a') + " bbb ccc", "last"});
  struct State {
    Lines lines;
    size_t row, column;
  };
  std::vector<State> before;  // one for each change undo holds, oldest first
  auto change = [&](auto operation) {
    before.push_back({text.Lines(), text.Row(), text.Column()});
    operation();
    if (before.size() > text.UndoSteps()) before.erase(before.begin());  // the oldest fell out
  };
  const auto atStart = [&] { return text.Row() == 0 && text.Column() == 0; };
  const auto atEnd = [&] {
    return text.Row() + 1 == text.Lines().size() && text.Column() == text.Lines().back().size();
  };
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (int step = 0; step < 150; ++step) {
    // The line's start and end (where lines join) as often as anywhere between.
    const size_t row = next(static_cast<uint32_t>(text.Lines().size()));
    const uint32_t where = next(3);
    text.MoveTo(row, where == 0 ? 0 : where == 1 ? text.Lines()[row].size() : next(80));
    switch (next(6)) {
      case 0:
        for (int i = 0; i < 3; ++i)
          change([&] {
            text.EndTypingRun();
            text.Type(i == 2 ? ' ' : 'x');
          });
        break;
      case 1:
        change([&] { text.Return(); });
        break;
      case 2:
        if (!atStart()) change([&] { text.Backspace(); });
        break;
      case 3:
        if (!atEnd()) change([&] { text.Delete(); });
        break;
      case 4:
        change([&] { text.Tab(); });
        break;
      case 5:
        change([&] { text.DeleteLine(); });
        break;
    }
  }
  ASSERT_EQ(before.size(), LetterText::kUndoDepth);
  while (!before.empty()) {
    ASSERT_TRUE(text.Undo());
    EXPECT_EQ(text.Lines(), before.back().lines) << "undo back to change " << before.size();
    EXPECT_EQ(text.Row(), before.back().row);
    EXPECT_EQ(text.Column(), before.back().column);
    before.pop_back();
  }
  EXPECT_FALSE(text.Undo());
}

// Typing that pushes a line past column 70 carries words on down the paragraph, never
// leaving a short line in its middle; lines that do not continue it keep their breaks.
TEST(LetterText, TypingReflowsTheParagraphBelow) {
  const std::string sixty(60, 'a'), b(60, 'b');
  struct Case {
    const char* what;
    Lines before;
    TextPlace at;
    std::string typed;
    Lines after;
    TextPlace cursor;
  };
  const Case cases[] = {
      {"words typed at a paragraph's start carry its lines down",
       {"one " + b, "two " + b, "three"},
       {0, 0},
       "New words ",
       {"New words one", b + " two", b + " three"},
       {0, 10}},
      {"an address block of short lines keeps its breaks",
       {"Acme Tools", "12 Main Street", "Columbus"},
       {1, 0},
       "Unit 4, ",
       {"Acme Tools", "Unit 4, 12 Main Street", "Columbus"},
       {1, 8}},
      {"an indented line below is a new paragraph: not joined",
       {sixty + " tail", "  Indented"},
       {0, 0},
       "1234567 ",
       {"1234567 " + sixty, "tail", "  Indented"},
       {0, 8}},
      {"a word typed at the end goes down with the cursor",
       {sixty + " word", "next line"},
       {0, 65},
       "s ending",
       {sixty + " words", "ending next line"},
       {1, 6}},
      {"the cursor inside the carried word goes with it",
       {sixty + " abcdefghi"},
       {0, 66},
       "X",
       {sixty, "abcdeXfghi"},
       {1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LetterText text(c.before);
    text.MoveTo(c.at.row, c.at.column);
    TypeText(text, c.typed);
    EXPECT_EQ(text.Lines(), c.after);
    EXPECT_EQ(text.Cursor(), c.cursor);
  }
}

TEST(LetterText, DeletingPullsNothingUpCtrlJRefills) {
  LetterText text({"I am writing to apply for", "the post of", "clerk.", "", "Yours"});
  text.MoveTo(0, 0);
  for (int i = 0; i < 5; ++i) text.Delete();
  EXPECT_EQ(text.Lines(), (Lines{"writing to apply for", "the post of", "clerk.", "", "Yours"}));
  text.MoveTo(1, 4);
  text.Refill();
  EXPECT_EQ(text.Lines(), (Lines{"writing to apply for the post of clerk.", "", "Yours"}));
  EXPECT_EQ(text.Cursor(), (TextPlace{0, 25})) << "the cursor stays at its word";
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Lines(), (Lines{"writing to apply for", "the post of", "clerk.", "", "Yours"}));
}

// Ctrl-J on a paragraph that stands as refilling would leave it: no step of undo, and the
// letter is not changed by it.
TEST(LetterText, ARefillThatChangesNothingIsNoStep) {
  for (const Lines& lines :
       {Lines{"I am writing to apply.", "", "Yours"}, Lines{"", "x"}, Lines{"  Indented", "  next"}}) {
    LetterText text(lines);
    text.Refill();
    EXPECT_EQ(text.Lines(), lines);
    EXPECT_EQ(text.UndoSteps(), 0u) << lines[0];
    EXPECT_FALSE(text.Changed()) << lines[0];
  }
}

// What one Ctrl-Z takes back: a run of typing until a pause, a move or another change; a
// reflow together with the typing that caused it.
TEST(LetterText, UndoStepsAPersonRecognises) {
  const std::string sixty(60, 'a');
  struct Case {
    const char* what;
    Lines before;
    void (*edit)(LetterText&);
    Lines afterOneUndo;
  };
  const Case cases[] = {
      {"a typed sentence is one step",
       {"Dear Sir,"},
       [](LetterText& t) {
         t.MoveTo(0, 9);
         TypeText(t, " I write to apply.");
       },
       {"Dear Sir,"}},
      {"a pause ends the run",
       {""},
       [](LetterText& t) {
         TypeText(t, "Dear ");
         t.EndTypingRun();
         TypeText(t, "Sir");
       },
       {"Dear "}},
      {"a cursor move ends the run",
       {"ab"},
       [](LetterText& t) {
         TypeText(t, "xy");
         t.Right();
         TypeText(t, "z");
       },
       {"xyab"}},
      {"another change ends the run",
       {""},
       [](LetterText& t) {
         TypeText(t, "one");
         t.Return();
         TypeText(t, "two");
       },
       {"one", ""}},
      {"a reflow goes with the typing that caused it",
       {sixty + " tail", "next"},
       [](LetterText& t) { TypeText(t, "Some more words "); },
       {sixty + " tail", "next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LetterText text(c.before);
    c.edit(text);
    ASSERT_TRUE(text.Undo());
    EXPECT_EQ(text.Lines(), c.afterOneUndo);
  }
}

TEST(LetterText, RedoTakesUndoneStepsAgainUntilAChange) {
  LetterText text({"Dear Sir,"});
  text.MoveTo(0, 9);
  TypeText(text, " Hello " + std::string(60, 'w') + " there");
  const Lines typed = text.Lines();
  const TextPlace cursor = text.Cursor();
  text.Return();
  ASSERT_TRUE(text.Undo());
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Lines(), (Lines{"Dear Sir,"}));
  ASSERT_TRUE(text.Redo());
  EXPECT_EQ(text.Lines(), typed);
  EXPECT_EQ(text.Cursor(), cursor);
  EXPECT_EQ(text.RedoSteps(), 1u);
  text.Type('!');
  EXPECT_EQ(text.RedoSteps(), 0u) << "a change clears redo";
  EXPECT_FALSE(text.Redo());
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.Lines(), typed);
}

}  // namespace
}  // namespace vx
