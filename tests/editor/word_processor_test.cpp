// Main-menu item 3 on the headless console: choosing a letter, the editor's keys, its screen
// (status row, warning colours, sideways scrolling) and saving, down to the bytes written.
#include "editor/word_processor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/letter_editor.h"
#include "host/text_file.h"
#include "letter/letter_file.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

struct WordProcessor : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    t.program.letterDirectory = t.dir.path() + "/";
  }
  // Item 3 with a new letter of this name: its keys follow.
  void NewLetter(const std::string& name) {
    t.device.Type(name);
    t.device.Press(key::kReturn);
  }
  // Item 3 with the first letter of the pick list.
  void FirstLetter() { t.device.Press({key::kReturn, key::kReturn}); }
  void Run() {
    EditLetters(t.program);
    EXPECT_EQ(t.device.KeysLeft(), 0u) << "every key was read";
  }
  // The screen as it stands when the program waits with `keysLeft` keys still to come.
  void KeepScreenAt(size_t keysLeft, Screen& into) {
    t.device.OnWait([this, keysLeft, &into](const Screen& screen) {
      if (t.device.KeysLeft() == keysLeft) into = screen;
    });
  }
  // Runs until the keys are used up; the screen then.
  const Screen& RunToTheEnd() {
    EXPECT_THROW(EditLetters(t.program), ScriptExhausted);
    return t.device.LastWaitScreen();
  }
};

TEST_F(WordProcessor, TypingWrapsAtColumn70AndF10WritesTheLetter) {
  NewLetter("cover");
  // 14 words of 4 letters and a blank: the 15th word would end in column 74.
  std::string words;
  for (int i = 0; i < 15; ++i) words += "word ";
  t.device.Type(words);
  t.device.Press(key::kReturn);
  t.device.Type("Yours,");
  t.device.Press(key::kF10);
  Run();
  std::string first;
  for (int i = 0; i < 14; ++i) first += i == 13 ? "word" : "word ";
  EXPECT_EQ(t.dir.Read("cover.LET"), first + "\r\nword \r\nYours,\r\n");
  EXPECT_FALSE(t.dir.Exists("cover.BAK")) << "nothing to keep for a new letter";
}

TEST_F(WordProcessor, AWordTypedInsideAParagraphCarriesTheLastWordDownItsParagraph) {
  t.dir.Write("PARA.LET", std::string(64, 'a') + " tail\r\nnext line\r\n");
  FirstLetter();
  t.device.Press({key::kRight, key::kRight});
  t.device.Type("XYZ ");
  t.device.Press(key::kF10);
  Run();
  EXPECT_EQ(t.dir.Read("PARA.LET"), "aaXYZ " + std::string(62, 'a') + "\r\ntail next line\r\n")
      << "the next line continues the paragraph: no one-word line in its middle";
}

TEST_F(WordProcessor, SplitJoinBackspaceOverwriteAndDeleteLine) {
  t.dir.Write("KEYS.LET", "Hello world\r\nsecond\r\nthird\r\ngone\r\n");
  FirstLetter();
  for (int i = 0; i < 5; ++i) t.device.Press(key::kRight);
  t.device.Press(key::kReturn);                               // "Hello" / " world"
  t.device.Press({key::kDown, key::kHome, key::kBackspace});  // "second" joins " world"
  t.device.Press({key::kEnd, key::kDel});                     // "third" joins it
  t.device.Press({key::kIns, key::kHome});
  t.device.Type("W");                            // overwrites the blank
  t.device.Press({key::kDown, key::Ctrl('Y')});  // "gone" deleted
  t.device.Press(key::kF10);
  Run();
  EXPECT_EQ(t.dir.Read("KEYS.LET"), "Hello\r\nWworldsecondthird\r\n");
}

TEST_F(WordProcessor, UndoGoesBackToTheOpenedLetter) {
  const std::string opened = "Dear Sir,\r\n\r\nI write to you.\r\n";
  t.dir.Write("UNDO.LET", opened);
  FirstLetter();
  t.device.Type("xyz");
  t.device.Press({key::kReturn, key::Ctrl('Y'), key::kTab, key::kDown, key::kBackspace});
  for (int i = 0; i < 7; ++i) t.device.Press(key::Ctrl('Z'));
  t.device.Press(key::kF10);
  Run();
  EXPECT_EQ(t.dir.Read("UNDO.LET"), opened);
}

TEST_F(WordProcessor, TheStatusRowAndTheWarningColours) {
  // No dictionary: the long line of w's would show as misspelt.
  ::setenv("VOCATIX_DICTIONARIES", t.dir.path().c_str(), 1);
  std::string letter;
  for (int i = 1; i <= 62; ++i) letter += (i == 3 ? std::string(75, 'w') : "line " + std::to_string(i)) + "\r\n";
  t.dir.Write("BIG.LET", letter);
  FirstLetter();
  t.device.Press({key::kDown, key::kDown});
  const Screen& top = RunToTheEnd();
  EXPECT_EQ(top.TextAt(2, 1, 7), "BIG.LET");
  EXPECT_EQ(top.TextAt(16, 1, 6), "Line 3");
  EXPECT_EQ(top.TextAt(27, 1, 5), "Col 1");
  EXPECT_EQ(top.TextAt(35, 1, 6), "Insert");
  EXPECT_EQ(top.TextAt(45, 1, 8), "62 lines");
  EXPECT_NE(top.RowText(1).find("Too long+wide to print"), std::string::npos) << top.RowText(1);
  EXPECT_EQ(top.At(70, 4).attr, editor_attr::kText) << "column 70 prints";
  EXPECT_EQ(top.At(71, 4).attr, editor_attr::kWarning) << "column 71 does not";
  EXPECT_EQ(top.At(75, 4).attr, editor_attr::kWarning);
  EXPECT_EQ(top.At(76, 4).attr, editor_attr::kText) << "past the line's end";
  EXPECT_EQ(top.RowText(25).substr(0, 16), "F1 Help  F2 Save");
  ::unsetenv("VOCATIX_DICTIONARIES");

  FirstLetter();
  t.device.Press(key::kCtrlEnd);
  const Screen& end = RunToTheEnd();
  // Lines 40-62 on rows 2-24: line 60 on row 22 prints, lines 61 and 62 do not.
  EXPECT_EQ(end.TextAt(1, 22, 7), "line 60");
  EXPECT_EQ(end.At(1, 22).attr, editor_attr::kText);
  EXPECT_EQ(end.TextAt(1, 23, 7), "line 61");
  EXPECT_EQ(end.At(1, 23).attr, editor_attr::kWarning);
  EXPECT_EQ(end.At(80, 24).attr, editor_attr::kWarning);
  EXPECT_EQ(end.CursorRow(), 24);
}

TEST_F(WordProcessor, ALineWiderThanTheScreenScrollsSideways) {
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += static_cast<char>('A' + i % 26);
  t.dir.Write("WIDE.LET", wide + "\r\nshort\r\n");
  FirstLetter();
  t.device.Press(key::kEnd);
  const Screen& right = RunToTheEnd();
  EXPECT_EQ(right.TextAt(1, 2, 79), wide.substr(21)) << "columns 22-100, the cursor after them";
  EXPECT_EQ(right.CursorCol(), 80);
  EXPECT_EQ(right.TextAt(1, 3, 5), "     ") << "the short line is out of view";
  FirstLetter();
  t.device.Press({key::kEnd, key::kHome});
  const Screen& back = RunToTheEnd();
  EXPECT_EQ(back.TextAt(1, 2, 80), wide.substr(0, 80));
  EXPECT_EQ(back.CursorCol(), 1);
}

TEST_F(WordProcessor, EscWithChangesAsksFirst) {
  struct Case {
    const char* what;
    std::vector<KeyCode> answer;
    std::string saved;
  };
  const Case cases[] = {
      {"Y saves and leaves", {'y'}, "xold\r\n"},
      {"N leaves it unsaved", {'n'}, "old\r\n"},
      {"Esc goes on editing", {key::kEsc, 'z', key::kF10}, "xzold\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.dir.Write("ASK.LET", "old\r\n");
    FirstLetter();
    t.device.Type("x");
    t.device.Press(key::kEsc);
    for (KeyCode k : c.answer) t.device.Press(k);
    Run();
    EXPECT_EQ(t.dir.Read("ASK.LET"), c.saved);
  }
}

TEST_F(WordProcessor, F2SavesKeepingTheOldVersionAsBak) {
  t.dir.Write("JOB.LET", "first version\n");  // a lone LF: written back with CR LF
  FirstLetter();
  t.device.Press(key::kEnd);
  t.device.Type("!");
  t.device.Press(key::F(2));
  const Screen& after = RunToTheEnd();
  EXPECT_EQ(t.dir.Read("JOB.LET"), "first version!\r\n");
  EXPECT_EQ(t.dir.Read("JOB.BAK"), "first version\n");
  EXPECT_EQ(after.TextAt(14, 1, 1), " ") << "no changed mark after saving";
  EXPECT_FALSE(t.dir.Exists("JOB.LET.new"));
}

TEST_F(WordProcessor, ALetterThatCannotBeWrittenStaysInTheEditor) {
  ::chmod(t.dir.path().c_str(), 0555);
  // The superuser writes in read-only directories: the host's refusal is given to it here.
  if (::geteuid() == 0) t.dos.FailFrom(DosOp::Create, 1, dos_error::kAccessDenied);
  NewLetter("NEW");
  t.device.Type("keep me");
  t.device.Press({key::kF10, key::kReturn, key::kEsc, 'n'});
  Screen told, editing;  // the message before its Return; the editor again before Esc
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 3) told = screen;
    if (t.device.KeysLeft() == 2) editing = screen;
  });
  Run();
  ::chmod(t.dir.path().c_str(), 0755);
  EXPECT_NE(told.Dump().find("The letter could not be saved as NEW.LET:"), std::string::npos) << told.Dump();
  EXPECT_NE(told.Dump().find("access was denied"), std::string::npos) << told.Dump();
  EXPECT_EQ(editing.TextAt(1, 2, 7), "keep me");
  EXPECT_EQ(editing.TextAt(14, 1, 1), "*") << "still changed";
  EXPECT_FALSE(t.dir.Exists("NEW.LET"));
}

// The words inside the editor's message window (columns 9-72 from row 9 down to its bottom
// frame), one blank apart.
std::string MessageWords(const Screen& screen) {
  std::string words;
  const uint8_t side = screen.At(8, 9).ch;  // the window's left frame
  for (int row = 9; row <= kRows && screen.At(8, row).ch == side; ++row) {
    const std::string text = screen.TextAt(9, row, 64);
    for (size_t at = 0; at < text.size();) {
      const size_t start = text.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const size_t end = std::min(text.find(' ', start), text.size());
      words += (words.empty() ? "" : " ") + text.substr(start, end - start);
      at = end;
    }
  }
  return words;
}

// A full disk is told whole, however long the letter's name or the path of its copy: no line
// is cut at the window's edge.
TEST_F(WordProcessor, ADiskFullMessageIsShownWhole) {
  struct Case {
    bool existing;  // JOB.LET, whose copy JOB.BAK cannot be written; else a new letter
    std::string name;
  };
  const Case cases[] = {{false, "A-LETTER-WITH-A-VERY-LONG-NAME"}, {true, "JOB"}};
  for (const Case& c : cases) {
    test::TestProgram t;
    t.program.letterDirectory = t.dir.path() + "/";
    if (c.existing) {
      t.dir.Write("JOB.LET", "first version\r\n");
      t.device.Press({key::kReturn, key::kReturn});
    } else {
      t.device.Type(c.name);
      t.device.Press(key::kReturn);
    }
    t.dos.FailFrom(DosOp::Write, 1, dos_error::kDiskFull);
    t.device.Type("x");
    t.device.Press({key::kF10, key::kReturn, key::kEsc, 'n'});
    Screen told;
    t.device.OnWait([&](const Screen& screen) {
      if (t.device.KeysLeft() == 3) told = screen;
    });
    EditLetters(t.program);
    const std::string why = c.existing ? "the copy " + t.dir.path() + "/JOB.BAK could not be written: the disk is full"
                                       : "the disk is full";
    const std::string expected = "The letter could not be saved as " + c.name + ".LET: " + why +
                                 " It is still here, unchanged, to save again. Hit <Return> to continue";
    EXPECT_EQ(MessageWords(told), expected) << told.Dump();
  }
}

TEST_F(WordProcessor, LongLinesAndUtf8SurviveOpeningAndSaving) {
  std::string longLine;
  for (int i = 0; i < 150; ++i) longLine += static_cast<char>('a' + i % 26);
  const std::string original =
      "Caf\xC3\xA9 \xC3\xBC"
      "ber alles\n" +
      longLine + "\n\xE2\x94\x80\xE2\x94\x80 end\n";
  t.dir.Write("KEEP.LET", original);
  FirstLetter();
  t.device.Press(key::kF10);
  Run();
  const std::string saved = t.dir.Read("KEEP.LET");
  EXPECT_EQ(saved,
            "Caf\x82 \x81"
            "ber alles\r\n" +
                longLine + "\r\n\xC4\xC4 end\r\n")
      << "CP437, CR LF";
  EXPECT_EQ(SplitTextLines(saved), SplitTextLines(original)) << "the same text";
}

// A line of a megabyte is no letter's: it opens cut, and the editor says so first.
TEST_F(WordProcessor, ALetterWithLinesPastAnySaneLengthOpensWithThemCut) {
  t.dir.Write("HUGE.LET", "Dear Sir,\r\n" + std::string(1'000'000, 'x') + "\r\nYours\r\n");
  Screen told;
  KeepScreenAt(2, told);  // Return and F10 to come
  FirstLetter();
  t.device.Press({key::kReturn, key::kF10});
  Run();
  std::string words;  // inside the window of columns 12-69, rows 8-18, one blank apart
  for (int row = 9; row <= 17; ++row) {
    std::string text = told.TextAt(13, row, 56);
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    if (!text.empty()) words += (words.empty() ? "" : " ") + text;
  }
  EXPECT_EQ(words,
            "HUGE.LET has 1 line longer than 10000 characters: it is cut at that length here. The file stays as it "
            "is unless you save the letter. Hit <Return> to continue")
      << told.Dump();
  const std::string saved = t.dir.Read("HUGE.LET");
  EXPECT_TRUE(saved == "Dear Sir,\r\n" + std::string(kLongestEditedLine, 'x') + "\r\nYours\r\n")
      << "saved with the line cut, not " << saved.size() << " bytes";
  EXPECT_EQ(t.dir.Read("HUGE.BAK").size(), 1'000'000u + 20u) << "the letter as it was, kept";
}

// Text pasted into a letter: a character CP437 lacks comes in its plain form, one without
// any is left out, and the status row says how many of each there were.
TEST(PastingIntoALetter, CharactersCp437LacksTakeTheirPlainFormAndTheStatusRowCountsThem) {
  struct Case {
    const char* what;
    std::u32string pasted;
    std::string saved;
    std::string note;
  };
  const Case cases[] = {
      {"a line of several", U"Dear M\u00fcller \u2013 \u1ec5 \ufb01ne \u0416uk \u2713!",
       "Dear M\x81ller - e fine Zuk !\r\n", "4 made plain, 1 left out"},
      {"lines of them", U"\u201cCaf\u00e9\u201d\n\u20ac5", "\"Caf\x82\"\r\nEUR5\r\n", "3 characters made plain"},
      {"one", U"5 \u20ac", "5 EUR\r\n", "1 character made plain"},
      {"one without a plain form", U"ok \u2713", "ok \r\n", "1 character left out"},
      {"none CP437 lacks", U"Caf\u00e9", "Caf\x82\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram t;
    SetUpColours(t.program);
    t.program.letterDirectory = t.dir.path() + "/";
    Screen shown;
    t.device.OnWait([&](const Screen& screen) {
      if (t.device.KeysLeft() == 1) shown = screen;  // F10 to come
    });
    t.device.Type("pasted");
    t.device.Press(key::kReturn);
    t.device.Paste(c.pasted);
    t.device.PressAtWait(key::kF10);
    EditLetters(t.program);
    EXPECT_EQ(t.dir.Read("pasted.LET"), c.saved);
    const std::string status = shown.RowText(1);
    if (c.note.empty())
      EXPECT_EQ(status.find("made plain"), std::string::npos) << status;
    else
      EXPECT_NE(status.find(c.note), std::string::npos) << status;
  }
}

TEST_F(WordProcessor, SavingSample1LetWarnsAndOffersAnotherName) {
  t.dir.Write("SAMPLE1.LET", "sample\r\n");
  FirstLetter();
  t.device.Type("my ");
  t.device.Press(key::kF10);
  t.device.Press('y');
  t.device.Type("mine");
  t.device.Press(key::kReturn);
  Run();
  EXPECT_EQ(t.dir.Read("SAMPLE1.LET"), "sample\r\n");
  EXPECT_EQ(t.dir.Read("mine.LET"), "my sample\r\n");

  t.device.Press({key::kReturn, key::kDown, key::kReturn});  // after mine.LET in the pick list
  t.device.Type("x");
  t.device.Press({key::kF10, 'n'});
  Screen warned;
  KeepScreenAt(1, warned);
  Run();
  EXPECT_NE(warned.Dump().find("SAMPLE1.LET is written afresh every time the program"), std::string::npos)
      << warned.Dump();
  EXPECT_EQ(t.dir.Read("SAMPLE1.LET"), "xsample\r\n") << "N: saved under its own name after the warning";
}

TEST_F(WordProcessor, ANewLetterWithAnExistingNameAsksFirst) {
  t.dir.Write("TAKEN.LET", "kept\r\n");
  NewLetter("TAKEN");
  t.device.Press('n');  // not replaced: the name prompt again
  t.device.Press(key::kEsc);
  Run();
  NewLetter("taken.let");
  t.device.Press('y');
  t.device.Type("anew");
  t.device.Press(key::kF10);
  Run();
  EXPECT_EQ(t.dir.Read("TAKEN.LET"), "anew\r\n") << "names are matched without regard to case";
  EXPECT_EQ(t.dir.Read("TAKEN.BAK"), "kept\r\n");
}

}  // namespace
}  // namespace vx
