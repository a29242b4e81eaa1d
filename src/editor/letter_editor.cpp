#include "editor/letter_editor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>

#include "editor/editor_keys.h"
#include "editor/spelling.h"
#include "letter/letter_fields.h"
#include "letter/letter_file.h"
#include "letter/letter_limits.h"
#include "screen/pick_list.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

using namespace editor_attr;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text in lines of at most `width` characters, broken at blanks; a word longer than a
// line is cut where the line ends. An empty text is one empty line.
std::vector<std::string> BreakBetweenWords(const std::string& text, size_t width) {
  std::vector<std::string> lines(1);
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    for (size_t from = at; from < end; from += width) {
      const std::string piece = text.substr(from, std::min(width, end - from));
      if (!lines.back().empty() && lines.back().size() + 1 + piece.size() > width) lines.emplace_back();
      if (!lines.back().empty()) lines.back() += ' ';
      lines.back() += piece;
    }
    at = end + 1;
  }
  return lines;
}

// Cut and copied text, kept from letter to letter for the run.
std::vector<std::string>& Clipboard() {
  static std::vector<std::string> clipboard;
  return clipboard;
}

// The folder of the letter at `path`, with its slash.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Loading a dictionary takes hunspell most of a tenth of a second: it is read beside the
// editor, which shows the letter and takes keys meanwhile. Nothing to load when the folder has
// no dictionary for the language.
std::future<std::unique_ptr<Speller>> StartLoadingSpeller(const std::string& letterPath) {
  const char* named = std::getenv("VOCATIX_DICTIONARIES");
  const std::string folder = named && *named ? named : kDictionaryFolder;
  const std::string language = UserLanguage();
  if (DictionaryIn(folder, language).empty()) {
    std::promise<std::unique_ptr<Speller>> none;
    none.set_value(nullptr);
    return none.get_future();
  }
  return std::async(std::launch::async, &Speller::Open, folder, language, FolderOf(letterPath) + kPersonalWords);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

class LetterEditor {
 public:
  LetterEditor(Program& program, std::string path, std::vector<std::string> lines)
      : program_(program),
        screen_(program.screen()),
        path_(std::move(path)),
        text_(std::move(lines)),
        loading_(StartLoadingSpeller(path_)) {}
  void Run();

 private:
  void Draw();
  // The colour of each column of a letter line from `left_` on.
  std::vector<uint8_t> LineColours(size_t line) const;
  void DrawStatus();
  void DrawKeyBar();
  void KeepCursorInView();
  // True when the key ends the editing.
  bool Handle(KeyCode key);
  void Do(EditorAction action);
  // A move that marks with Shift held, or while F9's mark is on; else it drops the mark.
  void Move(bool marking, void (LetterText::*move)());
  void Copy(bool cut);
  void Find(bool forwards);
  void AskFindText();
  void Replace();
  void InsertField();
  // Takes the dictionary once it is loaded (waiting for it when `wait`).
  void TakeSpeller(bool wait);
  // Before the next key: while the dictionary loads and no key is there, waits for either,
  // then shows the letter with its spelling; a character typed that gave no key (one left
  // out at the end of a paste) is said at once, not with the next key.
  void AwaitKey();
  void Spell();
  PickListLayout BesideTheWord(size_t wordStart, int entries) const;
  void NextMisspelt();
  // Says on the status row how many characters of the keys that came without a pause (a
  // paste) CP437 lacked: given their plain form, or left out.
  void NoteSubstitutions(bool paused);
  bool Leave();
  bool Save();
  bool ConfirmSampleLetter();
  void Tell(std::initializer_list<std::string> lines);

  Program& program_;
  Screen& screen_;
  std::string path_;
  LetterText text_;
  std::future<std::unique_ptr<Speller>> loading_;  // until taken
  std::unique_ptr<Speller> speller_;               // none without a dictionary
  size_t top_ = 0;                                 // first letter line on screen row 2
  size_t left_ = 0;                                // first column shown
  int64_t lastKeyAt_ = 0;
  bool marking_ = false;                                          // F9's mark: plain moves mark too
  std::string sought_;                                            // the last text found
  std::string note_;                                              // on the status row until the next key
  Substitutions seen_ = program_.console.device().Substituted();  // the device's count so far
  Substitutions inRun_;                                           // since the last pause
  std::string countNote_;                                         // what the status row last said of them
};

void LetterEditor::Run() {
  screen_.SetCursorShape(CursorShape::Normal);
  TakeSpeller(false);  // at once when there is no dictionary: said on the first screen
  while (true) {
    Draw();
    AwaitKey();
    const KeyCode key = program_.console.ReadKeyCode();
    note_.clear();
    const int64_t now = program_.clock.Milliseconds();
    const bool paused = now - lastKeyAt_ > kTypingPauseMs;
    if (paused) text_.EndTypingRun();
    lastKeyAt_ = now;
    if (IsExtended(key) || key < 32 || key == 127) text_.EndTypingRun();  // a command
    if (Handle(key)) break;
    NoteSubstitutions(paused);
  }
  screen_.SetCursorShape(CursorShape::Hidden);
}

void LetterEditor::TakeSpeller(bool wait) {
  if (!loading_.valid()) return;
  if (!wait && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  speller_ = loading_.get();
  if (!speller_) note_ = "No dictionary installed: no spelling check";
  if (speller_ && speller_->PersonalListCut()) note_ = std::string(kPersonalWords) + ": only its first MB read";
}

void LetterEditor::AwaitKey() {
  while (!program_.console.KeyPressed()) {
    if (program_.console.device().Substituted() != seen_) {
      const int64_t now = program_.clock.Milliseconds();
      NoteSubstitutions(now - lastKeyAt_ > kTypingPauseMs);
      lastKeyAt_ = now;  // it came as a key would
      Draw();
      continue;
    }
    if (!loading_.valid()) return;
    if (loading_.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) {
      TakeSpeller(true);
      Draw();
    }
  }
}

void LetterEditor::KeepCursorInView() {
  if (text_.Row() < top_) top_ = text_.Row();
  if (text_.Row() >= top_ + kLetterRows) top_ = text_.Row() - kLetterRows + 1;
  if (text_.Column() < left_) left_ = text_.Column();
  if (text_.Column() >= left_ + kColumns) left_ = text_.Column() - kColumns + 1;
}

void LetterEditor::Draw() {
  TakeSpeller(false);
  KeepCursorInView();
  const auto& lines = text_.Lines();
  for (int r = 0; r < kLetterRows; ++r) {
    const size_t line = top_ + static_cast<size_t>(r);
    const int row = 2 + r;
    std::string shown;
    if (line < lines.size() && left_ < lines[line].size()) shown = lines[line].substr(left_, kColumns);
    shown.resize(kColumns, ' ');
    if (line >= lines.size()) {
      screen_.WriteAbs(1, row, shown, kText);
      continue;
    }
    const std::vector<uint8_t> colours = LineColours(line);
    for (size_t from = 0; from < shown.size();) {
      size_t to = from + 1;
      while (to < shown.size() && colours[to] == colours[from]) ++to;
      screen_.WriteAbs(static_cast<int>(from) + 1, row, shown.substr(from, to - from), colours[from]);
      from = to;
    }
  }
  DrawStatus();
  DrawKeyBar();
  screen_.SetCursor(static_cast<int>(text_.Column() - left_) + 1, static_cast<int>(text_.Row() - top_) + 2);
}

// The letter's colour; field markers in theirs; the marked block over both; past column 70
// or line 60 the warning's colour over everything.
std::vector<uint8_t> LetterEditor::LineColours(size_t line) const {
  const std::string& text = text_.Lines()[line];
  std::vector<uint8_t> colours(kColumns, kText);
  const auto paint = [&](size_t from, size_t to, uint8_t colour) {
    for (size_t c = std::max(from, left_); c < std::min(to, left_ + kColumns); ++c) colours[c - left_] = colour;
  };
  for (const MarkerSpan& span : MarkerSpans(text)) paint(span.start, span.end, kField);
  if (speller_)
    for (const LineWord& word : WordsOf(text))
      if (word.start < left_ + kColumns && !speller_->Correct(word.text))
        paint(word.start, word.start + word.text.size(), kMisspelt);
  if (text_.HasBlock()) {
    const TextPlace start = text_.BlockStart(), end = text_.BlockEnd();
    if (line >= start.row && line <= end.row)
      paint(line == start.row ? start.column : 0, line == end.row ? end.column : text.size(), kBlock);
  }
  if (line >= kLongestLetter)
    paint(0, left_ + kColumns, kWarning);
  else if (text.size() > kWidestLetter)
    paint(kWidestLetter, text.size(), kWarning);
  return colours;
}

// " LETTER.LET  * Line 12    Col 34  Insert    45 lines          Too wide to print"
void LetterEditor::DrawStatus() {
  const auto& lines = text_.Lines();
  const bool tooLong = lines.size() > kLongestLetter;
  const bool tooWide =
      std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() > kWidestLetter; });
  screen_.FillRect(Rect{1, 1, kColumns, 1}, ' ', kBar);
  screen_.WriteAbs(2, 1, BaseName(path_).substr(0, 12), kBar);
  if (text_.Changed()) screen_.WriteAbs(14, 1, "*", kBar);
  screen_.WriteAbs(16, 1, "Line " + std::to_string(text_.Row() + 1), kBar);
  screen_.WriteAbs(27, 1, "Col " + std::to_string(text_.Column() + 1), kBar);
  screen_.WriteAbs(35, 1, text_.overwrite ? "Overwrite" : "Insert", kBar);
  screen_.WriteAbs(45, 1, std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines"), kBar);
  const std::string warning = tooLong && tooWide ? " Too long+wide to print "
                              : tooLong          ? " Too long to print "
                              : tooWide          ? " Too wide to print "
                                                 : "";
  if (!note_.empty())
    screen_.WriteAbs(kColumns + 1 - static_cast<int>(note_.size()) - 1, 1, note_, kBar);
  else if (!warning.empty())
    screen_.WriteAbs(kColumns + 1 - static_cast<int>(warning.size()), 1, warning, kWarning);
}

void LetterEditor::DrawKeyBar() {
  static const std::vector<KeyBarEntry> kKeys = EditorKeyBar();
  screen_.FillRect(Rect{1, 25, kColumns, 25}, ' ', kKeyText);
  int col = 1;
  for (const KeyBarEntry& k : kKeys) {
    screen_.WriteAbs(col, 25, k.name, kKey);
    col += static_cast<int>(std::string_view(k.name).size()) + 1;
    screen_.WriteAbs(col, 25, k.does, kKeyText);
    col += static_cast<int>(std::string_view(k.does).size()) + 2;
  }
}

void LetterEditor::Move(bool marking, void (LetterText::*move)()) {
  if (marking && !text_.HasMark()) text_.SetMark();
  if (!marking) text_.ClearMark();
  (text_.*move)();
}

bool LetterEditor::Handle(KeyCode key) {
  const std::optional<EditorAction> action = EditorActionOf(key);
  if (action == EditorAction::SaveAndLeave) return Save();
  if (action == EditorAction::Leave) return Leave();
  if (action)
    Do(*action);
  else if (!IsExtended(key) && key >= 32 && key != 127)
    text_.Type(static_cast<char>(key));
  if (!text_.HasMark()) marking_ = false;
  return false;
}

void LetterEditor::Do(EditorAction action) {
  const size_t page = kLetterRows - 1;
  switch (action) {
    case EditorAction::Up:
      return Move(marking_, &LetterText::Up);
    case EditorAction::Down:
      return Move(marking_, &LetterText::Down);
    case EditorAction::Left:
      return Move(marking_, &LetterText::Left);
    case EditorAction::Right:
      return Move(marking_, &LetterText::Right);
    case EditorAction::LineStart:
      return Move(marking_, &LetterText::Home);
    case EditorAction::LineEnd:
      return Move(marking_, &LetterText::End);
    case EditorAction::MarkUp:
      return Move(true, &LetterText::Up);
    case EditorAction::MarkDown:
      return Move(true, &LetterText::Down);
    case EditorAction::MarkLeft:
      return Move(true, &LetterText::Left);
    case EditorAction::MarkRight:
      return Move(true, &LetterText::Right);
    case EditorAction::MarkToLineStart:
      return Move(true, &LetterText::Home);
    case EditorAction::MarkToLineEnd:
      return Move(true, &LetterText::End);
    case EditorAction::PageUp:
      if (!marking_) text_.ClearMark();
      text_.MoveTo(text_.Row() > page ? text_.Row() - page : 0, text_.Column());
      top_ = top_ > page ? top_ - page : 0;
      return;
    case EditorAction::PageDown:
      if (!marking_) text_.ClearMark();
      text_.MoveTo(text_.Row() + page, text_.Column());
      top_ = std::min(top_ + page, text_.Lines().size() - 1);
      return;
    case EditorAction::ToTop:
      if (!marking_) text_.ClearMark();
      return text_.MoveTo(0, 0);
    case EditorAction::ToEnd:
      if (!marking_) text_.ClearMark();
      return text_.MoveTo(text_.Lines().size() - 1, text_.Lines().back().size());
    case EditorAction::ToggleMark:
      marking_ = !marking_;
      if (marking_) text_.SetMark();
      return;
    case EditorAction::Copy:
      return Copy(false);
    case EditorAction::Cut:
      return Copy(true);
    case EditorAction::Paste:
      return text_.Paste(Clipboard());
    case EditorAction::ToggleOverwrite:
      text_.overwrite = !text_.overwrite;
      return;
    case EditorAction::Delete:
      if (text_.HasBlock())
        text_.DeleteBlock();
      else
        text_.Delete();
      return;
    case EditorAction::Backspace:
      return text_.Backspace();
    case EditorAction::SplitLine:
      return text_.Return();
    case EditorAction::Tab:
      return text_.Tab();
    case EditorAction::DeleteLine:
      return text_.DeleteLine();
    case EditorAction::Undo:
      text_.Undo();
      return;
    case EditorAction::Redo:
      text_.Redo();
      return;
    case EditorAction::Refill:
      return text_.Refill();
    case EditorAction::Find:
      AskFindText();
      return Find(true);
    case EditorAction::FindNext:
    case EditorAction::FindBack:
      if (sought_.empty()) AskFindText();
      return Find(action == EditorAction::FindNext);
    case EditorAction::Replace:
      return Replace();
    case EditorAction::InsertField:
      return InsertField();
    case EditorAction::Spell:
      return Spell();
    case EditorAction::NextMisspelt:
      return NextMisspelt();
    case EditorAction::Save:
      Save();
      return;
    case EditorAction::SaveAndLeave:  // these two end the editing: Handle's
    case EditorAction::Leave:
    case EditorAction::Help:  // the console's
      return;
  }
}

void LetterEditor::Copy(bool cut) {
  if (!text_.HasBlock()) return;
  Clipboard() = text_.BlockText();
  marking_ = false;
  if (cut)
    text_.DeleteBlock();
  else
    text_.ClearMark();
}

void LetterEditor::AskFindText() {
  screen_.FillRect(Rect{1, 25, kColumns, 25}, ' ', kKeyText);
  // The last text sought is offered: typing replaces it, Right or End keeps it.
  const PromptResult typed =
      RunPrompt(program_.console, 1, 25, "Find: ", "X", 40, sought_, program_.colours.entry, 0, PreFilled::Offered);
  if (typed.accepted) sought_ = typed.value;
}

// To the next place of the text sought, the found text marked.
void LetterEditor::Find(bool forwards) {
  if (sought_.empty()) return;
  bool wrapped = false;
  const auto found = text_.Find(sought_, forwards, wrapped);
  if (!found) {
    note_ = "Not found";
    return;
  }
  if (wrapped) note_ = forwards ? "Searched on from the top" : "Searched on from the end";
  marking_ = false;
  text_.MoveTo(found->row, found->column + sought_.size());
  text_.SetMark();
  text_.MoveTo(found->row, found->column);
}

// From the cursor to the end of the letter, asking at each place; each replacement is a step
// of undo, all those of an "All" together one.
void LetterEditor::Replace() {
  AskFindText();
  if (sought_.empty()) return;
  screen_.FillRect(Rect{1, 25, kColumns, 25}, ' ', kKeyText);
  const PromptResult with = RunPrompt(program_.console, 1, 25, "Replace with: ", "X", 40, "", program_.colours.entry);
  if (!with.accepted) return;
  bool all = false, atCursor = true, sameStep = false;
  size_t replaced = 0;
  while (true) {
    bool wrapped = false;
    const auto found = text_.Find(sought_, true, wrapped, atCursor);
    if (!found || wrapped) break;
    text_.MoveTo(found->row, found->column);
    if (!all) {
      text_.MoveTo(found->row, found->column + sought_.size());
      text_.SetMark();
      text_.MoveTo(found->row, found->column);
      Draw();
      screen_.FillRect(Rect{1, 25, kColumns, 25}, ' ', kKeyText);
      screen_.WriteAbs(1, 25, "Replace this?  Y = Yes   N = No   A = All the rest   Esc = Stop", kKey);
      const KeyCode answer = program_.console.ReadKeyCode();
      text_.ClearMark();
      if (answer == key::kEsc) break;
      if (answer == 'n' || answer == 'N') {
        atCursor = false;
        continue;
      }
      if (answer != 'y' && answer != 'Y' && answer != 'a' && answer != 'A') continue;
      all = answer == 'a' || answer == 'A';
    }
    text_.Replace(sought_.size(), with.value, sameStep);
    sameStep = all;
    atCursor = true;
    ++replaced;
  }
  note_ = std::to_string(replaced) + (replaced == 1 ? " replacement" : " replacements");
}

void LetterEditor::InsertField() {
  const std::vector<std::string> markers = FieldMarkers();
  PickListLayout layout;
  layout.left = 30;
  layout.top = 4;
  layout.right = 51;
  layout.maxBottom = 24;
  layout.header = " Insert a field ";
  layout.count = static_cast<int>(markers.size());
  layout.itemText = [&markers](int entry) { return markers[static_cast<size_t>(entry - 1)]; };
  const PickResult picked = RunPickList(program_.console, layout, program_.colours.pick);
  if (picked.endKey == key::kReturn && picked.entry > 0)
    text_.Replace(0, markers[static_cast<size_t>(picked.entry - 1)]);
}

// The suggestions' window next to the word on the cursor's line, its left edge under the
// word's first letter as far as the screen allows: below the line when the entries fit there
// or there is more room there than above it, else above. The word stays in sight.
PickListLayout LetterEditor::BesideTheWord(size_t wordStart, int entries) const {
  constexpr int kWidth = 32;
  constexpr int kFirstRow = 2, kLastRow = 1 + kLetterRows;
  const int row = static_cast<int>(text_.Row() - top_) + kFirstRow;
  const int column = wordStart > left_ ? static_cast<int>(wordStart - left_) + 1 : 1;
  PickListLayout layout;
  layout.left = std::clamp(column - 1, 1, kColumns - kWidth + 1);
  layout.right = layout.left + kWidth - 1;
  const int below = kLastRow - row, above = row - kFirstRow;
  if (entries + 2 <= below || below >= above) {
    layout.top = row + 1;
    layout.maxBottom = kLastRow;
  } else {
    layout.top = std::max(kFirstRow, row - entries - 2);
    layout.maxBottom = row - 1;
  }
  return layout;
}

// Suggestions for the word at the cursor: Return puts the one chosen in its place, or keeps
// the word in the personal list; Esc leaves it.
void LetterEditor::Spell() {
  TakeSpeller(true);
  if (!speller_) {
    note_ = "No dictionary installed";
    return;
  }
  const std::string& line = text_.Lines()[text_.Row()];
  const std::vector<LineWord> words = WordsOf(line);
  const auto at = std::find_if(words.begin(), words.end(), [&](const LineWord& w) {
    return text_.Column() >= w.start && text_.Column() <= w.start + w.text.size();
  });
  if (at == words.end()) {
    note_ = "No word at the cursor";
    return;
  }
  const LineWord word = *at;
  if (speller_->Correct(word.text)) {
    note_ = "\"" + word.text.substr(0, 20) + "\" is spelt right";
    return;
  }
  std::vector<std::string> entries = speller_->Suggestions(word.text);
  if (entries.size() > 15) entries.resize(15);
  entries.push_back("Add to dictionary");
  PickListLayout layout = BesideTheWord(word.start, static_cast<int>(entries.size()));
  layout.header = " " + word.text.substr(0, 24) + " ";
  layout.count = static_cast<int>(entries.size());
  layout.itemText = [&entries](int entry) { return entries[static_cast<size_t>(entry - 1)]; };
  const PickResult picked = RunPickList(program_.console, layout, program_.colours.pick);
  if (picked.endKey != key::kReturn || picked.entry < 1) return;
  if (static_cast<size_t>(picked.entry) == entries.size()) {
    if (const std::string why = speller_->Add(word.text, program_.dos); !why.empty())
      Tell({"\"" + word.text.substr(0, 30) + "\" could not be added to the personal word list",
            std::string(kPersonalWords) + ": " + why, "",
            "The list is as it was. The word counts as spelt right until you leave the letter."});
    return;
  }
  text_.MoveTo(text_.Row(), word.start);
  text_.Replace(word.text.size(), entries[static_cast<size_t>(picked.entry - 1)]);
}

// To the start of the next word the dictionary does not know, after the cursor.
void LetterEditor::NextMisspelt() {
  TakeSpeller(true);
  if (!speller_) {
    note_ = "No dictionary installed";
    return;
  }
  const auto& lines = text_.Lines();
  for (size_t row = text_.Row(); row < lines.size(); ++row)
    for (const LineWord& word : WordsOf(lines[row])) {
      if (row == text_.Row() && word.start <= text_.Column()) continue;
      if (speller_->Correct(word.text)) continue;
      text_.ClearMark();
      text_.MoveTo(row, word.start);
      return;
    }
  note_ = "No misspelt word after the cursor";
}

// A message window over the editor until Return. Lines longer than the window are broken
// between words (a path, say), and the window grows downwards to hold them all.
void LetterEditor::Tell(std::initializer_list<std::string> lines) {
  constexpr size_t kWidth = 62;
  constexpr size_t kMostLines = 11;  // the window then reaches row 24
  std::vector<std::string> shown;
  for (const std::string& line : lines)
    for (std::string& part : BreakBetweenWords(line, kWidth)) shown.push_back(std::move(part));
  if (shown.size() > kMostLines) shown.resize(kMostLines);
  const int extra = std::max(0, static_cast<int>(shown.size()) - 4);
  MessageWindow window(screen_, Rect{8, 8, 73, 17 + extra});
  int row = 2;
  for (const std::string& line : shown) screen_.WriteCentred(row++, line, attr::kWhite);
  screen_.WriteCentred(7 + extra, "Hit <Return> to continue", attr::kYellow);
  WaitForReturn(program_.console);
}

void LetterEditor::NoteSubstitutions(bool paused) {
  const Substitutions now = program_.console.device().Substituted();
  if (paused) inRun_ = {};
  inRun_.plain += now.plain - seen_.plain;
  inRun_.leftOut += now.leftOut - seen_.leftOut;
  seen_ = now;
  if (inRun_.plain == 0 && inRun_.leftOut == 0) {
    countNote_.clear();
    return;
  }
  const auto characters = [](size_t n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); };
  // Short enough to leave the line count in sight: "12 made plain, 3 left out".
  std::string said = inRun_.leftOut == 0 ? characters(inRun_.plain) + " made plain"
                     : inRun_.plain == 0 ? characters(inRun_.leftOut) + " left out"
                                         : std::to_string(inRun_.plain) + " made plain, " +
                                               std::to_string(inRun_.leftOut) + " left out";
  // Another note of the key's own (a search's, say) goes first.
  if (note_.empty() || note_ == countNote_) note_ = said;
  countNote_ = std::move(said);
}

bool LetterEditor::Leave() {
  if (!text_.Changed()) return true;
  MessageWindow window(screen_, Rect{14, 9, 67, 15});
  screen_.WriteCentred(2, "The letter has been changed.", attr::kWhite);
  screen_.WriteCentred(3, "Save it before leaving the word processor?", attr::kWhite);
  screen_.WriteCentred(5, "Y = Save   N = Leave it unsaved   Esc = Go on", attr::kYellow);
  switch (WaitForYesNoOrEsc(program_.console)) {
    case Answer::Yes:
      return Save();
    case Answer::No:
      return true;
    case Answer::Esc:
      break;
  }
  return false;
}

// SAMPLE1.LET is written afresh at every start: saving over it asks first, and offers
// another name. False when the user goes back to editing.
bool LetterEditor::ConfirmSampleLetter() {
  if (Upper(BaseName(path_)) != "SAMPLE1.LET") return true;
  MessageWindow window(screen_, Rect{8, 7, 73, 18}, " Warning!! ");
  screen_.WriteCentred(2, "SAMPLE1.LET is written afresh every time the program", attr::kLightCyan);
  screen_.WriteCentred(3, "starts: what you save under that name will be replaced.", attr::kLightCyan);
  screen_.WriteCentred(5, "Save under another name?", attr::kWhite);
  screen_.WriteCentred(6, "Y = Another name   N = Save as SAMPLE1.LET   Esc = Go on", attr::kYellow);
  const Answer answer = WaitForYesNoOrEsc(program_.console);
  if (answer != Answer::Yes) return answer == Answer::No;
  while (true) {
    const PromptResult typed =
        RunPrompt(program_.console, 12, 16, "New name of the letter ", "X", 30, "", program_.colours.entry);
    if (!typed.accepted) return false;
    const std::string name = LetterFileName(typed.value);
    if (name.empty() || Upper(name) == "SAMPLE1.LET") continue;
    const size_t slash = path_.find_last_of('/');
    path_ = (slash == std::string::npos ? "" : path_.substr(0, slash + 1)) + name;
    return true;
  }
}

bool LetterEditor::Save() {
  if (!ConfirmSampleLetter()) return false;
  const std::string why = SaveLetter(program_.dos, path_, text_.Lines());
  if (!why.empty()) {
    Tell({"The letter could not be saved as " + BaseName(path_) + ":", why, "",
          "It is still here, unchanged, to save again."});
    return false;
  }
  text_.MarkSaved();
  return true;
}

}  // namespace

void EditLetter(Program& program, std::string path, std::vector<std::string> lines) {
  LetterEditor(program, std::move(path), std::move(lines)).Run();
}

}  // namespace vx
