// Spelling in the word processor: the words checked, the dictionary chosen, misspelt words in
// their colour, F7's suggestions and personal list, F8, a letter with no dictionary, and the
// letter shown and typed into while the dictionary loads.
// Tests that need the en_US dictionary (scripts/setup installs it) skip without it.
#include "editor/spelling.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "editor/letter_editor.h"
#include "editor/word_processor.h"
#include "host/text_file.h"
#include "support/test_program.h"
#include "ui/conventions.h"

namespace vx {
namespace {

bool HaveEnglish() {
  struct stat info {};
  return ::stat((std::string(kDictionaryFolder) + "/en_US.dic").c_str(), &info) == 0;
}

#define NEED_ENGLISH() \
  if (!HaveEnglish()) GTEST_SKIP() << "no en_US dictionary in " << kDictionaryFolder << " (scripts/setup installs it)"

TEST(Spelling, TheWordsOfALine) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Dear Sir, I'm here.", {"Dear", "Sir", "I'm", "here"}},
      {"Dear <<FirstName>> <<Compny>>", {"Dear", "Compny"}},  // an unknown marker is text
      {"x86 B2B 3rd", {}},
      {"  'quoted' rock'n'roll", {"quoted", "rock'n'roll"}},
      {"caf\x82 ok", {"ok"}},  // a CP437 letter: not checked
      // E-mail and web addresses are passed over, the punctuation around them not taken in.
      {"Write to jane.doe@corvanta.com today", {"Write", "to", "today"}},
      {"See https://corvanta.com/careers-page or www.corvanta.com.", {"See", "or"}},
      {"(corvanta.com/jobs) and corvanta.com, then", {"and", "then"}},
      {"<mailto:jo@x.org> HR.Team@Corvanta.COM", {}},
      {"etc.and so", {"etc", "and", "so"}},   // no ending of a host name: words
      {"jo@localhost", {"jo", "localhost"}},  // no host name after the @
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    for (const LineWord& w : WordsOf(c.line)) {
      words.push_back(w.text);
      EXPECT_EQ(c.line.substr(w.start, w.text.size()), w.text);
    }
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(Spelling, TheLanguageFromTheEnvironment) {
  struct Case {
    const char *all, *messages, *lang, *language;
  };
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de_DE"},
      {"", "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR"},
      {"en_GB@euro", "fr_FR", "de_DE", "en_GB"},
      {"", "", "C.UTF-8", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.all, 1);
    ::setenv("LC_MESSAGES", c.messages, 1);
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(UserLanguage(), c.language) << c.lang;
  }
}

TEST(Spelling, NoDictionaryForTheLanguageFallsBackToEnglish) {
  test::TempDir empty;
  EXPECT_EQ(Speller::Open(empty.path(), "en_US", empty.path() + "/P.DIC"), nullptr);
  NEED_ENGLISH();
  const auto speller = Speller::Open(kDictionaryFolder, "xx_XX", empty.path() + "/P.DIC");
  ASSERT_NE(speller, nullptr);
  EXPECT_EQ(speller->Language(), "en_US");
  EXPECT_TRUE(speller->Correct("letter"));
  EXPECT_FALSE(speller->Correct("lettter"));
}

// One dictionary for several personal lists, one after another: each list's words are known
// once it is read (a word known before stays spelt right), and a word added goes to the list
// read last.
TEST(Spelling, AnotherPersonalListIsReadIntoTheLoadedDictionary) {
  NEED_ENGLISH();
  test::TempDir dir;
  dir.Write("ONE.DIC", "Vocatixx\r\n");
  dir.Write("TWO.DIC", "Quuxerly\r\n");
  const auto speller = Speller::Open(kDictionaryFolder, "en_US", dir.File("ONE.DIC"));
  ASSERT_NE(speller, nullptr);
  EXPECT_TRUE(speller->Correct("Vocatixx"));
  EXPECT_FALSE(speller->Correct("Quuxerly"));
  speller->TakePersonalList(dir.File("TWO.DIC"));
  EXPECT_TRUE(speller->Correct("Quuxerly")) << "not the answer remembered from before";
  EXPECT_TRUE(speller->Correct("Vocatixx"));
  PosixDos dos(dir.path());
  EXPECT_EQ(speller->Add("Zorblax", dos), "");
  EXPECT_EQ(dir.Read("TWO.DIC"), "Quuxerly\r\nZorblax\r\n");
  EXPECT_EQ(dir.Read("ONE.DIC"), "Vocatixx\r\n");
}

struct SpellingInTheEditor : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    t.program.letterDirectory = t.dir.path() + "/";
    ::unsetenv("VOCATIX_DICTIONARIES");
  }
  // Keys typed as a person types them: each when the program waits, so that the letter is
  // shown with its spelling (the dictionary loads beside the editor) before the next.
  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) t.device.PressAtWait(k);
  }
  void Open(const std::string& text) {
    t.dir.Write("EDIT.LET", text);
    Keys({key::kReturn, key::kReturn});
  }
  // The screen when the program waits with `keysLeft` keys to come.
  void KeepScreenAt(size_t keysLeft, Screen& into) {
    t.device.OnWait([this, keysLeft, &into](const Screen& screen) {
      if (t.device.KeysLeft() == keysLeft) into = screen;
    });
  }
  std::string SaveAndRead() {
    Keys({key::kF10});
    EditLetters(t.program);
    EXPECT_EQ(t.device.KeysLeft(), 0u) << "every key was read";
    return t.dir.Read("EDIT.LET");
  }
};

TEST_F(SpellingInTheEditor, AMisspeltWordInItsColourAndF7ReplacesItFromTheSuggestions) {
  NEED_ENGLISH();
  Screen before, list;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 9) before = screen;  // six Rights, F7, Return, F10 to come
    if (t.device.KeysLeft() == 2) list = screen;
  });
  Open("I am writting to you\r\n");
  for (int i = 0; i < 6; ++i) Keys({key::kRight});
  Keys({key::F(7), key::kReturn});
  EXPECT_EQ(SaveAndRead(), "I am writing to you\r\n");
  EXPECT_EQ(before.At(1, 2).attr, editor_attr::kText);
  EXPECT_EQ(before.At(4, 2).attr, editor_attr::kText);
  EXPECT_EQ(before.At(6, 2).attr, editor_attr::kMisspelt) << "writting: columns 6 to 13";
  EXPECT_EQ(before.At(13, 2).attr, editor_attr::kMisspelt);
  EXPECT_EQ(before.At(15, 2).attr, editor_attr::kText);
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += list.RowText(row) + "\n";
  EXPECT_NE(shown.find("writing"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Add to dictionary"), std::string::npos) << shown;
}

std::vector<KeyCode> Joined(std::vector<KeyCode> first, const std::vector<KeyCode>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// F7's window opens beside the word, below its line or above it at the foot of the screen,
// and never over the word.
TEST_F(SpellingInTheEditor, TheSuggestionsOpenBesideTheWord) {
  NEED_ENGLISH();
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<KeyCode> keys;  // to the word
    int wordRow, wordColumn;    // on the screen
    bool below;
    int left;  // the window's
  };
  std::vector<std::string> tall(30, "Line");
  tall[22] = std::string(40, 'a') + " " + std::string(15, 'b') + " writting";
  const Case cases[] = {
      {"on the first line: below it, under the word",
       {"I am writting to you"},
       std::vector<KeyCode>(6, key::kRight),
       2,
       6,
       true,
       5},
      {"on the last row, far right: above it, as far right as the screen allows", tall,
       Joined(std::vector<KeyCode>(22, key::kDown), {key::kEnd}), 24, 58, false, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram run;
    SetUpColours(run.program);
    run.program.letterDirectory = run.dir.path() + "/";
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    run.dir.Write("EDIT.LET", text);
    Screen list;
    run.device.OnWait([&](const Screen& screen) {
      if (run.device.KeysLeft() == 2) list = screen;  // Esc and F10 to come
    });
    for (KeyCode k : Joined(Joined({key::kReturn, key::kReturn}, c.keys), {key::F(7), key::kEsc, key::kF10}))
      run.device.PressAtWait(k);
    EditLetters(run.program);
    EXPECT_EQ(list.TextAt(c.wordColumn, c.wordRow, 8), "writting") << "the word in sight\n" << list.Dump();
    int headerRow = 0;
    for (int row = 1; row <= kRows && !headerRow; ++row)
      if (row != c.wordRow && test::FindOnRow(list, row, " writting ")) headerRow = row;
    ASSERT_NE(headerRow, 0) << list.Dump();
    if (c.below)
      EXPECT_EQ(headerRow, c.wordRow + 1) << "the window's top frame right below the word's line";
    else
      EXPECT_LT(headerRow, c.wordRow);
    EXPECT_NE(list.At(c.left, headerRow).ch, ' ') << "the window's left edge in column " << c.left << "\n"
                                                  << list.Dump();
    EXPECT_EQ(list.At(c.left - 1, headerRow).ch, ' ') << "and not left of it";
    if (!c.below) {
      EXPECT_NE(list.At(c.left, c.wordRow - 1).ch, ' ') << "the bottom frame right above the word's line";
    }
  }
}

TEST_F(SpellingInTheEditor, AddToDictionaryKeepsTheWordForTheNextRun) {
  NEED_ENGLISH();
  Screen first, next;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 7) first = screen;  // F7 of the first run to come
    if (t.device.KeysLeft() == 1) next = screen;   // F10 of the second
  });
  t.dir.Write("EDIT.LET", "Vocatix helps\r\n");
  Keys({key::kReturn, key::kReturn, key::F(7), key::kEnd, key::kReturn, key::kF10});
  Keys({key::kReturn, key::kReturn, key::kF10});
  EditLetters(t.program);
  EXPECT_EQ(t.dir.Read(kPersonalWords), "Vocatix\r\n");
  EditLetters(t.program);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_EQ(first.At(1, 2).attr, editor_attr::kMisspelt);
  EXPECT_EQ(next.At(1, 2).attr, editor_attr::kText) << "read from the personal list";
  EXPECT_EQ(t.dir.Read("EDIT.LET"), "Vocatix helps\r\n");
}

// A disk that takes no more: the user is told why, the list stays as it was (the bytes a
// failed flush leaves are taken back, a list made for the word is removed), and the word
// counts as right for the rest of the letter.
TEST_F(SpellingInTheEditor, AddToDictionaryOnAFailingDiskSaysSoAndKeepsTheListWhole) {
  NEED_ENGLISH();
  struct Case {
    const char* what;
    std::optional<std::string> list;  // before
    DosOp failing;
    uint16_t error;
    std::string reason;
  };
  const Case cases[] = {
      {"the disk is full", std::string("Alpha\r\nBeta\r\n"), DosOp::Write, dos_error::kDiskFull, "the disk is full"},
      {"the flush fails after the word was written", std::string("Alpha\r\nBeta"), DosOp::Commit,
       dos_error::kWriteFault, DosErrorText(dos_error::kWriteFault)},
      {"no list yet", std::nullopt, DosOp::Write, dos_error::kDiskFull, "the disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram run;
    SetUpColours(run.program);
    run.program.letterDirectory = run.dir.path() + "/";
    if (c.list) run.dir.Write(kPersonalWords, *c.list);
    run.dir.Write("EDIT.LET", "Vocatix helps\r\n");
    run.dos.FailNth(c.failing, 1, c.error);
    Screen told, after;
    run.device.OnWait([&](const Screen& screen) {
      if (run.device.KeysLeft() == 2) told = screen;  // Return and F10 to come
      if (run.device.KeysLeft() == 1) after = screen;
    });
    for (KeyCode k : {key::kReturn, key::kReturn, key::F(7), key::kEnd, key::kReturn, key::kReturn, key::kF10})
      run.device.PressAtWait(k);
    EditLetters(run.program);
    EXPECT_EQ(run.device.KeysLeft(), 0u);
    const std::string window = told.Dump();
    EXPECT_NE(window.find("\"Vocatix\" could not be added to the personal word list"), std::string::npos) << window;
    EXPECT_NE(window.find(std::string(kPersonalWords) + ": " + c.reason), std::string::npos) << window;
    EXPECT_NE(window.find("The list is as it was."), std::string::npos) << window;
    if (c.list)
      EXPECT_EQ(run.dir.Read(kPersonalWords), *c.list);
    else
      EXPECT_FALSE(run.dir.Exists(kPersonalWords)) << "no empty list left behind";
    EXPECT_EQ(after.At(1, 2).attr, editor_attr::kText) << "Vocatix counts as right in this letter";
    EXPECT_EQ(run.dir.Read("EDIT.LET"), "Vocatix helps\r\n");
  }
}

// A personal list far longer than any person's is read to its bound: the words past it are
// left out, and the status row says so.
TEST_F(SpellingInTheEditor, APersonalListPastItsBoundIsReadToTheBound) {
  NEED_ENGLISH();
  std::string list = "Vocatix\r\n";
  while (list.size() < 2 * kLongestPersonalList) list += std::string(90, 'q') + "\r\n";
  t.dir.Write(kPersonalWords, list + "Zorblax\r\n");
  Screen shown;
  KeepScreenAt(1, shown);
  Open("Vocatix Zorblax\r\n");
  EXPECT_EQ(SaveAndRead(), "Vocatix Zorblax\r\n");
  EXPECT_EQ(shown.At(1, 2).attr, editor_attr::kText) << "Vocatix, at the list's start";
  EXPECT_EQ(shown.At(9, 2).attr, editor_attr::kMisspelt) << "Zorblax, past the bound";
  EXPECT_NE(shown.RowText(1).find("PERSONAL.DIC: only its first MB read"), std::string::npos) << shown.RowText(1);
}

// A list of a gigabyte (sparse: it costs the disk nothing) holds up neither the letter nor
// the memory.
TEST_F(SpellingInTheEditor, AGigabytePersonalListCostsOnlyItsBound) {
  NEED_ENGLISH();
  t.dir.Write(kPersonalWords, "Vocatix\r\n");
  ASSERT_EQ(::truncate((t.dir.path() + "/" + kPersonalWords).c_str(), 1LL << 30), 0);
  Screen opened, typed;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 3) opened = screen;  // End, "!" and F10 to come
    if (t.device.KeysLeft() == 1) typed = screen;
  });
  Open("Vocatix helps\r\n");
  Keys({key::kEnd, '!'});
  EXPECT_EQ(SaveAndRead(), "Vocatix helps!\r\n");
  EXPECT_NE(opened.RowText(1).find("only its first MB read"), std::string::npos) << opened.RowText(1);
  EXPECT_EQ(typed.At(1, 2).attr, editor_attr::kText);
}

// A pipe of that name would give its words only when something writes it: it is passed over,
// so that neither F8 (which waits for the dictionary) nor leaving is held up.
TEST_F(SpellingInTheEditor, APipeNamedLikeThePersonalListHoldsNothingUp) {
  NEED_ENGLISH();
  ASSERT_EQ(::mkfifo((t.dir.path() + "/" + kPersonalWords).c_str(), 0600), 0);
  Open("Good mornig\r\n");
  Keys({key::F(8), 'X'});
  EXPECT_EQ(SaveAndRead(), "Good Xmornig\r\n");
}

TEST_F(SpellingInTheEditor, F8GoesToTheNextMisspeltWord) {
  NEED_ENGLISH();
  Open("Good mornig and\r\nhelo there\r\n");
  Keys({key::F(8), key::F(8), 'X'});
  EXPECT_EQ(SaveAndRead(), "Good mornig and\r\nXhelo there\r\n");
}

TEST_F(SpellingInTheEditor, F8AndTheColoursPassOverEmailAndWebAddresses) {
  NEED_ENGLISH();
  Screen shown;
  KeepScreenAt(2, shown);  // "X" and F10 to come
  Open("Write to jane.doee@corvanta.com or https://corvanta.com/jobz\r\nhelo there\r\n");
  Keys({key::F(8), 'X'});
  EXPECT_EQ(SaveAndRead(), "Write to jane.doee@corvanta.com or https://corvanta.com/jobz\r\nXhelo there\r\n");
  for (int col : {10, 15, 20, 36, 45, 57}) EXPECT_EQ(shown.At(col, 2).attr, editor_attr::kText) << "column " << col;
  EXPECT_EQ(shown.At(1, 3).attr, editor_attr::kMisspelt) << "helo";
}

TEST_F(SpellingInTheEditor, WithoutADictionaryTheEditorSaysSoOnceAndWorks) {
  test::TempDir empty;
  ::setenv("VOCATIX_DICTIONARIES", empty.path().c_str(), 1);
  Screen opened, later;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 4) opened = screen;  // End, "!", F8, F10 to come
    if (t.device.KeysLeft() == 2) later = screen;
  });
  Open("Hello wrld\r\n");
  Keys({key::kEnd, '!', key::F(8)});
  EXPECT_EQ(SaveAndRead(), "Hello wrld!\r\n");
  ::unsetenv("VOCATIX_DICTIONARIES");
  EXPECT_NE(opened.RowText(1).find("No dictionary installed"), std::string::npos) << opened.RowText(1);
  EXPECT_EQ(later.RowText(1).find("No dictionary"), std::string::npos) << "said once: " << later.RowText(1);
  EXPECT_EQ(opened.At(7, 2).attr, editor_attr::kText) << "nothing marked misspelt";
}

// The dictionary's word list is a pipe that gives nothing until the test writes it: the
// letter must be on the screen and take keys meanwhile, and be shown with its spelling once
// the list has come.
TEST_F(SpellingInTheEditor, TheLetterIsShownAndTypedIntoWhileTheDictionaryLoads) {
  test::TempDir dictionaries;
  dictionaries.Write("en_US.aff", "SET ISO8859-1\n");
  const std::string words = dictionaries.path() + "/en_US.dic";
  ASSERT_EQ(::mkfifo(words.c_str(), 0600), 0);
  ::setenv("VOCATIX_DICTIONARIES", dictionaries.path().c_str(), 1);
  std::thread writer;
  Screen loading, loaded;
  t.device.OnWait([&](const Screen& screen) {
    if (t.device.KeysLeft() == 2) {  // "!" and F10 to come: the list not yet written
      loading = screen;
      writer = std::thread([&words] {
        const int fd = ::open(words.c_str(), O_WRONLY);
        const std::string list = "2\nHello\nworld\n";
        if (fd >= 0) (void)!::write(fd, list.data(), list.size());
        if (fd >= 0) ::close(fd);
      });
    }
    if (t.device.KeysLeft() == 1) loaded = screen;
  });
  t.dir.Write("EDIT.LET", "Helo world\r\n");
  t.device.Press({key::kReturn, key::kReturn, key::kEnd});
  t.device.Type("!");
  t.device.PressAtWait(key::kF10);
  EditLetters(t.program);
  if (writer.joinable()) writer.join();
  ::unsetenv("VOCATIX_DICTIONARIES");
  EXPECT_EQ(t.dir.Read("EDIT.LET"), "Helo world!\r\n");
  EXPECT_EQ(loading.RowText(2).substr(0, 10), "Helo world") << "shown before the dictionary came";
  EXPECT_EQ(loading.At(1, 2).attr, editor_attr::kText);
  EXPECT_EQ(loaded.At(1, 2).attr, editor_attr::kMisspelt) << "Helo, once the dictionary came";
  EXPECT_EQ(loaded.At(6, 2).attr, editor_attr::kText) << "world is in it";
}

}  // namespace
}  // namespace vx
