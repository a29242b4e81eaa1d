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
  EXPECT_EQ(longWord.Lines().size(), 1u) << "one word longer than the line stays whole";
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
  for (int i = 0; i < 150; ++i) text.Type('x');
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
        for (int i = 0; i < 3; ++i) change([&] { text.Type(i == 2 ? ' ' : 'x'); });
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

}  // namespace
}  // namespace vx
