#include "editor/letter_text.h"

#include <algorithm>
#include <iterator>

namespace vx {

LetterText::LetterText(std::vector<std::string> lines) : lines_(std::move(lines)) {
  if (lines_.empty()) lines_.emplace_back();
}

void LetterText::MoveTo(size_t row, size_t column) {
  row_ = std::min(row, lines_.size() - 1);
  column_ = std::min(column, lines_[row_].size());
}

void LetterText::Left() {
  if (column_ > 0)
    --column_;
  else if (row_ > 0)
    MoveTo(row_ - 1, lines_[row_ - 1].size());
}

void LetterText::Right() {
  if (column_ < lines_[row_].size())
    ++column_;
  else if (row_ + 1 < lines_.size())
    MoveTo(row_ + 1, 0);
}

void LetterText::Up() {
  if (row_ > 0) MoveTo(row_ - 1, column_);
}

void LetterText::Down() {
  if (row_ + 1 < lines_.size()) MoveTo(row_ + 1, column_);
}

// Only the lines a change touches are kept, so that undo costs the same in a letter of ten
// lines and of ten thousand.
void LetterText::Remember(size_t first, size_t count) {
  if (undo_.size() == kUndoDepth) undo_.pop_front();
  const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(first);
  undo_.push_back(Change{first, std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(count)),
                         lines_.size(), row_, column_});
  changed_ = true;
}

bool LetterText::Undo() {
  if (undo_.empty()) return false;
  Change& change = undo_.back();
  // Every later change has been undone: the lines stand as this change left them.
  const size_t now = change.old.size() + lines_.size() - change.linesBefore;
  const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(change.first);
  lines_.erase(from, from + static_cast<std::ptrdiff_t>(now));
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(change.first), std::make_move_iterator(change.old.begin()),
                std::make_move_iterator(change.old.end()));
  row_ = change.row;
  column_ = change.column;
  undo_.pop_back();
  changed_ = true;
  return true;
}

void LetterText::Type(char c) {
  Remember(row_, 1);
  std::string& line = lines_[row_];
  if (overwrite && column_ < line.size())
    line[column_] = c;
  else
    line.insert(column_, 1, c);
  ++column_;
  Wrap();
}

// A line past the wrap column breaks at its last blank before it; the word after the blank,
// and the cursor with it when it was there, go to the start of a new line below.
void LetterText::Wrap() {
  std::string& line = lines_[row_];
  if (line.size() <= kWrapColumn) return;
  const size_t blank = line.find_last_of(' ', kWrapColumn);
  if (blank == std::string::npos || blank == 0) return;  // one long word: nowhere to break
  std::string moved = line.substr(blank + 1);
  line.erase(blank);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, moved);
  if (column_ > blank) MoveTo(row_ + 1, column_ - blank - 1);
}

void LetterText::Return() {
  Remember(row_, 1);
  std::string rest = lines_[row_].substr(column_);
  lines_[row_].erase(column_);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, rest);
  MoveTo(row_ + 1, 0);
}

void LetterText::Backspace() {
  if (column_ == 0 && row_ == 0) return;
  Remember(column_ > 0 ? row_ : row_ - 1, column_ > 0 ? 1 : 2);
  if (column_ > 0) {
    lines_[row_].erase(--column_, 1);
    return;
  }
  const size_t join = lines_[row_ - 1].size();
  lines_[row_ - 1] += lines_[row_];
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_));
  MoveTo(row_ - 1, join);
}

void LetterText::Delete() {
  const bool joins = column_ == lines_[row_].size();
  if (joins && row_ + 1 == lines_.size()) return;
  Remember(row_, joins ? 2 : 1);
  if (column_ < lines_[row_].size()) {
    lines_[row_].erase(column_, 1);
    return;
  }
  lines_[row_] += lines_[row_ + 1];
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1);
}

void LetterText::Tab() {
  Remember(row_, 1);
  const size_t blanks = kTabWidth - column_ % kTabWidth;
  lines_[row_].insert(column_, blanks, ' ');
  column_ += blanks;
}

void LetterText::DeleteLine() {
  Remember(row_, 1);
  if (lines_.size() == 1)
    lines_[0].clear();
  else
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row_));
  MoveTo(row_, 0);
}

}  // namespace vx
