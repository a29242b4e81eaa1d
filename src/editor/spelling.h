// Spelling of a letter's words by a hunspell dictionary for the user's language (LC_ALL,
// LC_MESSAGES or LANG; en_US when that has none), with a personal word list kept in the
// letter directory. Words are checked as plain ASCII letters and apostrophes; a word with
// other characters is taken as spelt right. The personal list is read up to a bound, so that
// a huge file cannot hold up the editor or fill the memory.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/dos.h"

namespace vx {

// Where the dictionaries are looked for, unless VOCATIX_DICTIONARIES names another folder.
inline constexpr const char* kDictionaryFolder = "/usr/share/hunspell";
// The personal word list's name in the letter directory.
inline constexpr const char* kPersonalWords = "PERSONAL.DIC";
// How much of the personal list is read: some hundred thousand words. What lies past it is
// left out, and the editor says so.
inline constexpr size_t kLongestPersonalList = 1 << 20;
// A line of the personal list longer than this is no word, and is passed over.
inline constexpr size_t kLongestPersonalWord = 100;

// The language of the user's dictionary as the environment names it ("de_DE" of
// "de_DE.UTF-8"); "" when it names none.
std::string UserLanguage();

// The folder's dictionary for the language, or for en_US when it has none for that: the path
// of its two files without ".aff" and ".dic"; "" when it has neither. Only looks at the names,
// so it costs nothing next to loading the dictionary.
std::string DictionaryIn(const std::string& folder, const std::string& language);

class Speller {
 public:
  // The user's dictionary from the folder, with the personal list read; nothing when neither
  // the user's language nor en_US has one there.
  static std::unique_ptr<Speller> Open(const std::string& folder, const std::string& language,
                                       std::string personalList);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  bool Correct(const std::string& word);
  std::vector<std::string> Suggestions(const std::string& word);
  // Takes the word as spelt right from now on, and into the personal list for the next run:
  // "", or why the list could not be written (it is then as it was).
  std::string Add(const std::string& word, Dos& dos);
  // Reads another personal list into the dictionary, the words taken so far kept, and writes
  // added words to it from now on: the dictionary is loaded once for many lists (the fuzz
  // harness of the personal list reads one per input).
  void TakePersonalList(std::string personalList);
  const std::string& Language() const { return language_; }
  // The personal list was longer than kLongestPersonalList: its words past that were left out.
  bool PersonalListCut() const { return personalListCut_; }

 private:
  struct Handle;
  Speller(std::unique_ptr<Handle> handle, std::string language, std::string personalList);
  void ReadPersonalList();

  std::unique_ptr<Handle> handle_;
  std::string language_;
  std::string personalList_;
  bool personalListCut_ = false;
  std::unordered_map<std::string, bool> known_;  // a screen redrawn checks the same words
};

// A word of a line: where it starts and its letters.
struct LineWord {
  size_t start = 0;
  std::string text;
};
// The words of the line that spelling checks: runs of letters with apostrophes inside them,
// outside field markers and e-mail and web addresses.
std::vector<LineWord> WordsOf(const std::string& line);

}  // namespace vx
