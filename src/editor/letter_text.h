// The text of a letter being written: lines of CP437 text, a cursor, the editing operations
// of the word processor, word wrap while typing, and undo. No screen here: the editor's screen
// draws this and sends it keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vx {

class LetterText {
 public:
  static constexpr size_t kWrapColumn = 70;  // a word that would pass it moves to the next line
  static constexpr size_t kTabWidth = 8;
  static constexpr size_t kUndoDepth = 100;

  explicit LetterText(std::vector<std::string> lines = {});

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Row() const { return row_; }
  size_t Column() const { return column_; }
  bool Changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }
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
  void Type(char c);       // insert or overwrite, wrapping a word past column 70
  void Return();           // splits the line at the cursor
  void Backspace();        // at a line's start: joins it to the line above
  void Delete();           // at a line's end: joins the next line to it
  void Tab();              // blanks to the next tab stop
  void DeleteLine();
  bool Undo();             // false when there is nothing to undo

 private:
  struct Snapshot {
    std::vector<std::string> lines;
    size_t row, column;
  };
  void Remember();
  void Wrap();

  std::vector<std::string> lines_;
  size_t row_ = 0, column_ = 0;
  bool changed_ = false;
  std::vector<Snapshot> undo_;
};

}  // namespace vx
