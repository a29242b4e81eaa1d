/*
 * Shows item 4's letters on the full screen before they print. Preview walks a ListCursor over the
 * selected list, skipping keys out of range, records that fail the search test and locked records.
 * For each employer it builds the letter with LetterFor and splits it into page lines with
 * PageLines, then shows 24 of the 66 lines at a time above a status row. ConfirmLettersReady loops
 * on the ready prompt, sending setup to SetUpPrinter and P to the preview, until the user prints
 * or goes back.
 */
#include "print/letter_preview.h"

#include <algorithm>
#include <vector>

#include "lists/list_cursor.h"
#include "print/print_control.h"
#include "print/printer_setup.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr int kPageLines = 66;
constexpr int kShownLines = 24;      // rows 1-24; row 25 is the status row
constexpr uint8_t kPageAttr = 0x70;  // black on white: paper
constexpr uint8_t kStatusAttr = 0x1E;

// The printed lines of one letter, padded to the page.
std::vector<std::string> PageLines(const std::string& letter) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < letter.size();) {
    size_t end = letter.find("\r\n", at);
    if (end == std::string::npos) end = letter.size();
    std::string line = letter.substr(at, end - at);
    line.erase(std::remove(line.begin(), line.end(), '\x0C'), line.end());
    lines.push_back(std::move(line));
    at = end + 2;
  }
  if (lines.size() < kPageLines) lines.resize(kPageLines);
  return lines;
}

// Moves to the next (or previous) employer the print walk would print; false at the end,
// the cursor then past it.
bool StepToPrintable(ListCursor& cursor, bool forward) {
  while (true) {
    forward ? cursor.Next() : cursor.Prev();
    if (!cursor.Valid()) return false;
    // A key out of range is skipped and the walk goes on; a failed read ends the walk as if at the
    // end.
    if (!cursor.KeyInRange()) continue;
    if (!cursor.ReadRecord()) return false;
    if (cursor.Test().matches && cursor.Record().Locked == 0) return true;
  }
}

class Preview {
 public:
  Preview(Program& program, const LetterSettings& letter)
      : program_(program),
        screen_(program.screen()),
        letter_(letter),
        cursor_(program.engine, program.listBlock, program.criteria) {}
  bool Run();

 private:
  void Show();

  Program& program_;
  Screen& screen_;
  const LetterSettings& letter_;
  ListCursor cursor_;
  std::vector<std::string> page_;
  std::string company_;
  int top_ = 0;
};

void Preview::Show() {
  for (int row = 0; row < kShownLines; ++row) {
    const std::string& line = page_[static_cast<size_t>(top_ + row)];
    screen_.WriteAbs(1, row + 1, PadToWidth(line.substr(0, kColumns), kColumns), kPageAttr);
  }
  // " Company (31 columns) Ln 43-66  PgDn/PgUp  <Return> print  <Esc> back"
  const std::string keys = "  PgDn/PgUp  <Return> print  <Esc> back";
  const std::string lines = "Ln " + std::to_string(top_ + 1) + "-" + std::to_string(top_ + kShownLines);
  const int room = kColumns - static_cast<int>(keys.size());
  screen_.WriteAbs(1, kRows, PadToWidth(" " + PadToWidth(company_, kCompanyKeyLength) + " " + lines, room) + keys,
                   kStatusAttr);
  screen_.SetCursor(1, kRows);
}

bool Preview::Run() {
  cursor_.SeekFirst();
  if (!StepToPrintable(cursor_, true)) {
    program_.console.device().Tone(880, 60);  // nobody to preview
    return false;
  }
  screen_.OpenWindow(Rect{1, 1, kColumns, kRows}, WindowStyle{false, kPageAttr, kPageAttr, kPageAttr, ""});
  const CursorShape shape = screen_.GetCursorShape();
  screen_.SetCursorShape(CursorShape::Hidden);
  bool print = false;
  bool going = true;
  while (going) {
    page_ = PageLines(LetterFor(letter_, cursor_.Record()));
    company_ = TrimTrailingBlanks(cursor_.Record().Company);
    // top_ is kept from one employer to the next, so paging shows the same part of each letter.
    top_ = std::clamp(top_, 0, kPageLines - kShownLines);
    Show();
    bool moved = false;
    while (going && !moved) {
      const KeyCode k = program_.console.ReadKeyCode();
      if (k == key::kEsc) going = false;
      // Return sets print and ends the loop in one step.
      if (k == key::kReturn) going = !(print = true);
      if (k == key::kUp || k == key::kDown || k == key::kHome || k == key::kEnd) {
        top_ = k == key::kUp ? top_ - 1 : k == key::kDown ? top_ + 1 : k == key::kHome ? 0 : kPageLines;
        top_ = std::clamp(top_, 0, kPageLines - kShownLines);
        Show();
      }
      if (k == key::kPgDn || k == key::kPgUp) {
        // Key and record number are saved first, because a failed step leaves the cursor past the
        // end; Seek and ReadRecord bring back the shown employer.
        const std::string key = cursor_.Key();
        const int32_t number = cursor_.RecordNumber();
        moved = StepToPrintable(cursor_, k == key::kPgDn);
        if (!moved) {  // none further that way: stay on this one
          cursor_.Seek(key, number);
          cursor_.ReadRecord();
          program_.console.device().Tone(880, 60);
        }
      }
    }
  }
  // The cursor shape and window are restored on both Esc and Return.
  screen_.SetCursorShape(shape);
  screen_.CloseWindow();
  return print;
}

}  // namespace

bool PreviewLetters(Program& program, const LetterSettings& letter) { return Preview(program, letter).Run(); }

bool ConfirmLettersReady(Program& program, const LetterSettings& letter) {
  while (true) {
    ShowJobScreen(program.screen(), {{3, "Please make sure that the printer is ON", attr::kWhite},
                                     {4, "and the paper is aligned correctly.", attr::kWhite},
                                     {6, "Hit <Return> to begin printing, or <Esc>", attr::kYellow},
                                     {7, "to return to the Main Menu.", attr::kYellow},
                                     {9, "Hit <P> to preview the letters first.", attr::kLightCyan}});
    ShowPrinterRows(program);
    const ReadyKey k = ReadReadyKey(program.console, true);
    // Print returns true and Back returns false. After setup, or a preview left with Esc, the
    // prompt is drawn again; a print from the preview returns true.
    if (k == ReadyKey::Print || k == ReadyKey::Back) return k == ReadyKey::Print;
    if (k == ReadyKey::SetUp)
      SetUpPrinter(program);
    else if (PreviewLetters(program, letter))
      return true;
  }
}

}  // namespace vx
