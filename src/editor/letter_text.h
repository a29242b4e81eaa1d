// The text of a letter being written: lines of CP437 text, a cursor, the editing operations
// of the word processor, word wrap while typing, and undo. No screen here: the editor's screen
// draws this and sends it keys.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "letter/letter_limits.h"

namespace vx {

class LetterText {
 public:
  // A word that would pass it moves to the next line, so that a typed letter fits the page.
  static constexpr size_t kWrapColumn = kWidestLetter;
  static constexpr size_t kTabWidth = 8;
  static constexpr size_t kUndoDepth = 100;

  explicit LetterText(std::vector<std::string> lines = {});

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Row() const { return row_; }
  size_t Column() const { return column_; }
  bool Changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }
  // The number of changes that undo can take back.
  size_t UndoSteps() const { return undo_.size(); }
  bool overwrite = false;

  // Cursor moves; the column stays within the line.
  void MoveTo(size_t row, size_t column);
  void Left();
  void Right();
  void Up();
  void Down();
  void Home() { column_ = 0; }
  void End() { column_ = lines_[row_].size(); }

  // Changes; each is one step of undo.
  void Type(char c);  // insert or overwrite, wrapping a word past column 70
  void Return();      // splits the line at the cursor
  void Backspace();   // at a line's start: joins it to the line above
  void Delete();      // at a line's end: joins the next line to it
  void Tab();         // blanks to the next tab stop
  void DeleteLine();
  bool Undo();  // false when there is nothing to undo

 private:
  // One change as undo takes it back: the lines first..first+old.size() as they were, the
  // line count before the change (the change's own lines follow from it), and the cursor.
  struct Change {
    size_t first;
    std::vector<std::string> old;
    size_t linesBefore;
    size_t row, column;
  };
  // Called before a change that rewrites `count` lines from `first` (inserting or removing
  // lines after them as it goes).
  void Remember(size_t first, size_t count);
  void Wrap();

  std::vector<std::string> lines_;
  size_t row_ = 0, column_ = 0;
  bool changed_ = false;
  std::deque<Change> undo_;
};

}  // namespace vx
