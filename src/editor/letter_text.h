// The text of a letter being written: lines of CP437 text, a cursor, the editing operations
// of the word processor, reflow while typing, a marked block, and undo and redo in steps. No
// screen here: the editor's screen draws this and sends it keys.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "letter/letter_limits.h"

namespace vx {

// A place in the text: a line and a column in it.
struct TextPlace {
  size_t row = 0, column = 0;
  auto operator<=>(const TextPlace&) const = default;
};

class LetterText {
 public:
  // A word that would pass it moves on down its paragraph, so that a typed letter fits the page.
  static constexpr size_t kWrapColumn = kWidestLetter;
  static constexpr size_t kTabWidth = 8;
  static constexpr size_t kUndoDepth = 100;
  // What undo may hold, counting each kept line as its characters and its own record: past
  // it the oldest steps go (the latest always stays).
  static constexpr size_t kUndoBytes = 8 << 20;

  explicit LetterText(std::vector<std::string> lines = {});

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Row() const { return row_; }
  size_t Column() const { return column_; }
  TextPlace Cursor() const { return {row_, column_}; }
  bool Changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }
  // The number of steps that undo and redo can take.
  size_t UndoSteps() const { return undo_.size(); }
  size_t RedoSteps() const { return redo_.size(); }
  bool overwrite = false;

  // Cursor moves; the column stays within the line. Each ends a run of typing.
  void MoveTo(size_t row, size_t column);
  void Left();
  void Right();
  void Up();
  void Down();
  void Home() { MoveTo(row_, 0); }
  void End() { MoveTo(row_, lines_[row_].size()); }

  // Changes; each is one step of undo, but for typing: characters typed one after another
  // are one step until EndTypingRun (a pause), a cursor move or another change.
  void Type(char c);  // insert or overwrite, reflowing the paragraph past column 70
  void EndTypingRun() { typing_ = false; }
  void Return();     // splits the line at the cursor
  void Backspace();  // at a line's start: joins it to the line above
  void Delete();     // at a line's end: joins the next line to it
  void Tab();        // blanks to the next tab stop
  void DeleteLine();
  void Refill();  // joins the paragraph at the cursor and wraps it again; no step when that changes nothing
  bool Undo();    // false when there is nothing to undo
  bool Redo();    // false when there is nothing to redo: a change since the undo clears it

  // The marked block: from the mark to the cursor, whichever comes first.
  void SetMark() { mark_ = Cursor(); }
  bool HasMark() const { return mark_.has_value(); }
  void ClearMark() { mark_.reset(); }
  bool HasBlock() const { return mark_ && *mark_ != Cursor(); }
  TextPlace BlockStart() const { return std::min(*mark_, Cursor()); }
  TextPlace BlockEnd() const { return std::max(*mark_, Cursor()); }
  bool InBlock(size_t row, size_t column) const;
  // The block's text, a line to each piece (a block within a line is one piece).
  std::vector<std::string> BlockText() const;
  void DeleteBlock();  // one change; the cursor at the block's start
  // Inserts the pieces at the cursor (the first joins the line there, the last takes the rest
  // of it) and reflows the lines it made longer as typing does; the cursor after the text.
  void Paste(const std::vector<std::string>& pieces);

  // The next place of `what` (case ignored) after the cursor, or before it going backwards;
  // past the end the search goes on from the other end and `wrapped` says so.
  // `atCursor`: a place right at the cursor counts too.
  std::optional<TextPlace> Find(const std::string& what, bool forwards, bool& wrapped, bool atCursor = false) const;
  // Replaces `length` characters at the cursor with `with` (the cursor after it), reflowing
  // the line when it grew past column 70. One step of undo, or part of the previous one.
  void Replace(size_t length, const std::string& with, bool sameStep = false);

 private:
  // One change as undo takes it back: the lines first..first+old.size() as they were, the
  // line count before the change (the change's own lines follow from it), and the cursor.
  struct Change {
    size_t first;
    std::vector<std::string> old;
    size_t linesBefore;
    size_t row, column;
    size_t bytes = 0;  // of `old`, as kUndoBytes counts them
  };
  // Called before a change that rewrites `count` lines from `first` (inserting or removing
  // lines after them as it goes).
  void Remember(size_t first, size_t count);
  // Widens the last step to take in `count` lines from `first` too: the next change is part of it.
  void Extend(size_t first, size_t count);
  // Drops the oldest steps while undo holds more than kUndoBytes.
  void KeepWithinBound();
  // Wraps from line `row` on by the letter's rule; the lines it carries words into join the
  // last step first.
  void Wrap(size_t row);
  // Puts `change` in and returns the change that takes it back out.
  Change Apply(Change change);
  // Wraps from line `row` on, keeping the cursor with its character.
  void ReflowFrom(size_t row);
  void Put(size_t row, size_t column);

  std::vector<std::string> lines_;
  size_t row_ = 0, column_ = 0;
  bool changed_ = false;
  bool typing_ = false;
  std::optional<TextPlace> mark_;
  std::deque<Change> undo_, redo_;
  size_t undoBytes_ = 0;  // of undo_
};

}  // namespace vx
