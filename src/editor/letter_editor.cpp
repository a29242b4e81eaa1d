#include "editor/letter_editor.h"

#include <algorithm>
#include <cctype>

#include "letter/letter_file.h"
#include "letter/letter_limits.h"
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

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

class LetterEditor {
 public:
  LetterEditor(Program& program, std::string path, std::vector<std::string> lines)
      : program_(program), screen_(program.screen()), path_(std::move(path)), text_(std::move(lines)) {}
  void Run();

 private:
  void Draw();
  void DrawStatus();
  void DrawKeyBar();
  void KeepCursorInView();
  // True when the key ends the editing.
  bool Handle(KeyCode key);
  bool Leave();
  bool Save();
  bool ConfirmSampleLetter();
  void Tell(std::initializer_list<std::string> lines);

  Program& program_;
  Screen& screen_;
  std::string path_;
  LetterText text_;
  size_t top_ = 0;   // first letter line on screen row 2
  size_t left_ = 0;  // first column shown
};

void LetterEditor::Run() {
  screen_.SetCursorShape(CursorShape::Normal);
  while (true) {
    Draw();
    if (Handle(program_.console.ReadKeyCode())) break;
  }
  screen_.SetCursorShape(CursorShape::Hidden);
}

void LetterEditor::KeepCursorInView() {
  if (text_.Row() < top_) top_ = text_.Row();
  if (text_.Row() >= top_ + kLetterRows) top_ = text_.Row() - kLetterRows + 1;
  if (text_.Column() < left_) left_ = text_.Column();
  if (text_.Column() >= left_ + kColumns) left_ = text_.Column() - kColumns + 1;
}

void LetterEditor::Draw() {
  KeepCursorInView();
  const auto& lines = text_.Lines();
  for (int r = 0; r < kLetterRows; ++r) {
    const size_t line = top_ + static_cast<size_t>(r);
    const int row = 2 + r;
    std::string shown;
    if (line < lines.size() && left_ < lines[line].size()) shown = lines[line].substr(left_, kColumns);
    shown.resize(kColumns, ' ');
    screen_.WriteAbs(1, row, shown, kText);
    if (line >= lines.size()) continue;
    if (line >= kLongestLetter) {
      screen_.WriteAbs(1, row, shown, kWarning);
    } else if (lines[line].size() > kWidestLetter) {
      // The part past column 70 that is on screen.
      const size_t from = std::max(kWidestLetter, left_);
      const size_t to = std::min(lines[line].size(), left_ + kColumns);
      if (from < to)
        screen_.WriteAbs(static_cast<int>(from - left_) + 1, row, shown.substr(from - left_, to - from), kWarning);
    }
  }
  DrawStatus();
  DrawKeyBar();
  screen_.SetCursor(static_cast<int>(text_.Column() - left_) + 1, static_cast<int>(text_.Row() - top_) + 2);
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
  if (!warning.empty()) screen_.WriteAbs(kColumns + 1 - static_cast<int>(warning.size()), 1, warning, kWarning);
}

void LetterEditor::DrawKeyBar() {
  struct Key {
    const char* name;
    const char* does;
  };
  static const Key kKeys[] = {{"F2", "Save"},       {"F10", "Save+Leave"}, {"Esc", "Leave"},
                              {"Ins", "Overwrite"}, {"^Y", "Delete line"}, {"^Z", "Undo"}};
  screen_.FillRect(Rect{1, 25, kColumns, 25}, ' ', kKeyText);
  int col = 1;
  for (const Key& k : kKeys) {
    screen_.WriteAbs(col, 25, k.name, kKey);
    col += static_cast<int>(std::string_view(k.name).size()) + 1;
    screen_.WriteAbs(col, 25, k.does, kKeyText);
    col += static_cast<int>(std::string_view(k.does).size()) + 2;
  }
}

bool LetterEditor::Handle(KeyCode key) {
  using namespace editor_keys;
  const size_t page = kLetterRows - 1;
  switch (key) {
    case key::kUp:
      text_.Up();
      break;
    case key::kDown:
      text_.Down();
      break;
    case key::kLeft:
      text_.Left();
      break;
    case key::kRight:
      text_.Right();
      break;
    case key::kHome:
      text_.Home();
      break;
    case key::kEnd:
      text_.End();
      break;
    case key::kPgUp:
      text_.MoveTo(text_.Row() > page ? text_.Row() - page : 0, text_.Column());
      top_ = top_ > page ? top_ - page : 0;
      break;
    case key::kPgDn:
      text_.MoveTo(text_.Row() + page, text_.Column());
      top_ = std::min(top_ + page, text_.Lines().size() - 1);
      break;
    case kCtrlHome:
    case kCtrlPgUp:
      text_.MoveTo(0, 0);
      break;
    case kCtrlEnd:
    case kCtrlPgDn:
      text_.MoveTo(text_.Lines().size() - 1, text_.Lines().back().size());
      break;
    case key::kIns:
      text_.overwrite = !text_.overwrite;
      break;
    case key::kDel:
      text_.Delete();
      break;
    case key::kBackspace:
      text_.Backspace();
      break;
    case key::kReturn:
      text_.Return();
      break;
    case key::kTab:
      text_.Tab();
      break;
    case kDeleteLine:
      text_.DeleteLine();
      break;
    case kUndo:
      text_.Undo();
      break;
    case kF2:
      Save();
      break;
    case key::kF10:
      return Save();
    case key::kEsc:
      return Leave();
    default:
      if (!IsExtended(key) && key >= 32 && key != 127) text_.Type(static_cast<char>(key));
      break;
  }
  return false;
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
