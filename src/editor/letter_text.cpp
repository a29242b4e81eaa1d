#include "editor/letter_text.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "letter/paragraph_wrap.h"

namespace vx {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Where the cursor stands in words rather than columns: the characters other than blanks
// before it from a line on, and whether it stands before a word (after a blank, or at a
// line's start). Wrapping and joining move only blanks, so this holds through them.
struct WordPlace {
  size_t printed = 0;
  bool beforeWord = false;
};

WordPlace WordPlaceOf(const std::vector<std::string>& lines, size_t from, TextPlace cursor) {
  WordPlace place;
  for (size_t r = from; r <= cursor.row; ++r) {
    const std::string& line = lines[r];
    const size_t end = r == cursor.row ? cursor.column : line.size();
    for (size_t c = 0; c < end; ++c) place.printed += IsBlank(line[c]) ? 0 : 1;
  }
  place.beforeWord = cursor.column == 0 || IsBlank(lines[cursor.row][cursor.column - 1]);
  return place;
}

// The place after that many characters other than blanks from line `from` on; before the
// next one when the cursor stood before a word.
TextPlace PlaceOf(const std::vector<std::string>& lines, size_t from, WordPlace place) {
  size_t seen = 0;
  for (size_t r = from; r < lines.size(); ++r) {
    const std::string& line = lines[r];
    for (size_t c = 0; c < line.size(); ++c) {
      if (IsBlank(line[c])) continue;
      if (seen == place.printed && place.beforeWord) return {r, c};
      if (++seen == place.printed && !place.beforeWord) return {r, c + 1};
    }
  }
  return {lines.size() - 1, lines.back().size()};
}

// What a step of undo holding these lines counts against kUndoBytes.
size_t BytesOf(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
  size_t bytes = 0;
  for (; from != to; ++from) bytes += from->size() + sizeof(std::string);
  return bytes;
}

}  // namespace

LetterText::LetterText(std::vector<std::string> lines) : lines_(std::move(lines)) {
  if (lines_.empty()) lines_.emplace_back();
}

void LetterText::Put(size_t row, size_t column) {
  row_ = std::min(row, lines_.size() - 1);
  column_ = std::min(column, lines_[row_].size());
}

void LetterText::MoveTo(size_t row, size_t column) {
  typing_ = false;
  Put(row, column);
}

void LetterText::Left() {
  if (column_ > 0)
    MoveTo(row_, column_ - 1);
  else if (row_ > 0)
    MoveTo(row_ - 1, lines_[row_ - 1].size());
}

void LetterText::Right() {
  if (column_ < lines_[row_].size())
    MoveTo(row_, column_ + 1);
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
// lines and of ten thousand; a reflow adds the lines it reaches as it goes (Extend).
void LetterText::Remember(size_t first, size_t count) {
  if (undo_.size() == kUndoDepth) {
    undoBytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
  const auto from = lines_.cbegin() + static_cast<std::ptrdiff_t>(first);
  const auto to = from + static_cast<std::ptrdiff_t>(count);
  undo_.push_back(Change{first, std::vector<std::string>(from, to), lines_.size(), row_, column_, BytesOf(from, to)});
  undoBytes_ += undo_.back().bytes;
  KeepWithinBound();
  redo_.clear();
  mark_.reset();
  typing_ = false;
  changed_ = true;
}

// Lines outside the last step's are as they were before it, so they join its old lines as
// they stand.
void LetterText::Extend(size_t first, size_t count) {
  Change& step = undo_.back();
  const size_t bytesBefore = step.bytes;
  if (first < step.first) {
    const auto from = lines_.cbegin() + static_cast<std::ptrdiff_t>(first);
    const auto to = from + static_cast<std::ptrdiff_t>(step.first - first);
    step.old.insert(step.old.begin(), from, to);
    step.bytes += BytesOf(from, to);
    step.first = first;
  }
  const size_t end = step.first + step.old.size() + lines_.size() - step.linesBefore;
  if (first + count > end) {
    const auto from = lines_.cbegin() + static_cast<std::ptrdiff_t>(end);
    const auto to = lines_.cbegin() + static_cast<std::ptrdiff_t>(first + count);
    step.old.insert(step.old.end(), from, to);
    step.bytes += BytesOf(from, to);
  }
  undoBytes_ += step.bytes - bytesBefore;
  KeepWithinBound();
  redo_.clear();
  mark_.reset();
  changed_ = true;
}

void LetterText::KeepWithinBound() {
  while (undo_.size() > 1 && undoBytes_ > kUndoBytes) {
    undoBytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
}

LetterText::Change LetterText::Apply(Change change) {
  // Every later change has been taken back: the lines stand as this change left them.
  const size_t now = change.old.size() + lines_.size() - change.linesBefore;
  const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(change.first);
  const auto to = from + static_cast<std::ptrdiff_t>(now);
  Change back{change.first, std::vector<std::string>(std::make_move_iterator(from), std::make_move_iterator(to)),
              lines_.size(), row_, column_};
  back.bytes = BytesOf(back.old.cbegin(), back.old.cend());
  lines_.erase(from, to);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(change.first), std::make_move_iterator(change.old.begin()),
                std::make_move_iterator(change.old.end()));
  Put(change.row, change.column);
  mark_.reset();
  typing_ = false;
  changed_ = true;
  return back;
}

bool LetterText::Undo() {
  if (undo_.empty()) return false;
  undoBytes_ -= undo_.back().bytes;
  redo_.push_back(Apply(std::move(undo_.back())));
  undo_.pop_back();
  return true;
}

bool LetterText::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(Apply(std::move(redo_.back())));
  redo_.pop_back();
  undoBytes_ += undo_.back().bytes;
  KeepWithinBound();
  return true;
}

void LetterText::Wrap(size_t row) {
  WrapFrom(lines_, row, kWrapColumn, [this](size_t line) { Extend(line, 1); });
}

void LetterText::ReflowFrom(size_t row) {
  if (lines_[row].size() <= kWrapColumn) return;
  const WordPlace place = WordPlaceOf(lines_, row, Cursor());
  Wrap(row);
  const TextPlace cursor = PlaceOf(lines_, row, place);
  Put(cursor.row, cursor.column);
}

void LetterText::Type(char c) {
  if (typing_ && !undo_.empty())
    Extend(row_, 1);
  else
    Remember(row_, 1);
  typing_ = true;
  std::string& line = lines_[row_];
  if (overwrite && column_ < line.size())
    line[column_] = c;
  else
    line.insert(column_, 1, c);
  ++column_;
  // A blank typed at the end waits for the next word: wrapping now would drop it.
  if (IsBlank(c) && column_ == line.size()) return;
  ReflowFrom(row_);
}

// Refilled apart first: a paragraph that stands as refilling would leave it is no change.
void LetterText::Refill() {
  typing_ = false;
  const ParagraphSpan span = ParagraphAt(lines_, row_);
  const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(span.first);
  const auto to = lines_.begin() + static_cast<std::ptrdiff_t>(span.last) + 1;
  std::vector<std::string> refilled(from, to);
  RefillParagraph(refilled, row_ - span.first, kWrapColumn);
  if (std::equal(refilled.begin(), refilled.end(), from, to)) return;
  const WordPlace place = WordPlaceOf(lines_, span.first, Cursor());
  Remember(span.first, span.last - span.first + 1);
  const auto at = lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span.first),
                               lines_.begin() + static_cast<std::ptrdiff_t>(span.last) + 1);
  lines_.insert(at, std::make_move_iterator(refilled.begin()), std::make_move_iterator(refilled.end()));
  const TextPlace cursor = PlaceOf(lines_, span.first, place);
  Put(cursor.row, cursor.column);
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

bool LetterText::InBlock(size_t row, size_t column) const {
  if (!HasBlock()) return false;
  const TextPlace place{row, column};
  return place >= BlockStart() && place < BlockEnd();
}

std::vector<std::string> LetterText::BlockText() const {
  if (!HasBlock()) return {};
  const TextPlace start = BlockStart(), end = BlockEnd();
  if (start.row == end.row) return {lines_[start.row].substr(start.column, end.column - start.column)};
  std::vector<std::string> pieces{lines_[start.row].substr(start.column)};
  for (size_t r = start.row + 1; r < end.row; ++r) pieces.push_back(lines_[r]);
  pieces.push_back(lines_[end.row].substr(0, end.column));
  return pieces;
}

void LetterText::DeleteBlock() {
  if (!HasBlock()) return;
  const TextPlace start = BlockStart(), end = BlockEnd();
  Put(start.row, start.column);
  Remember(start.row, end.row - start.row + 1);
  lines_[start.row] = lines_[start.row].substr(0, start.column) + lines_[end.row].substr(end.column);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(start.row) + 1,
               lines_.begin() + static_cast<std::ptrdiff_t>(end.row) + 1);
  Put(start.row, start.column);
}

void LetterText::Paste(const std::vector<std::string>& pieces) {
  if (pieces.empty()) return;
  const size_t first = row_;
  Remember(first, 1);
  const std::string tail = lines_[row_].substr(column_);
  lines_[row_].erase(column_);
  lines_[row_] += pieces.front();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row_) + 1, pieces.begin() + 1, pieces.end());
  const size_t last = row_ + pieces.size() - 1;
  Put(last, (pieces.size() == 1 ? column_ : 0) + pieces.back().size());
  lines_[last] += tail;
  // The pasted lines keep their breaks; those grown past the edge carry words on down as
  // typing does, so an address block pasted into stays one.
  const WordPlace place = WordPlaceOf(lines_, first, Cursor());
  for (size_t r = first, end = last; r <= end; ++r) {
    const size_t before = lines_.size();
    Wrap(r);
    end += lines_.size() - before;
  }
  const TextPlace cursor = PlaceOf(lines_, first, place);
  Put(cursor.row, cursor.column);
}

std::optional<TextPlace> LetterText::Find(const std::string& what, bool forwards, bool& wrapped, bool atCursor) const {
  wrapped = false;
  if (what.empty()) return std::nullopt;
  const std::string sought = Lower(what);
  const size_t count = lines_.size();
  // Round the letter from the cursor's line, back to it at the end for the columns not yet seen.
  for (size_t i = 0; i <= count; ++i) {
    const size_t row = forwards ? (row_ + i) % count : (row_ + count - i % count) % count;
    const std::string line = Lower(lines_[row]);
    size_t at = std::string::npos;
    if (forwards) {
      at = line.find(sought, i > 0 ? 0 : atCursor ? column_ : column_ + 1);
      if (i == count && at > column_) at = std::string::npos;
    } else if (i > 0) {
      at = line.rfind(sought);
      if (i == count && at != std::string::npos && at <= column_) at = std::string::npos;
    } else if (column_ > 0) {
      at = line.rfind(sought, column_ - 1);
    }
    if (at == std::string::npos) continue;
    wrapped = forwards ? row_ + i >= count : i > row_;
    if (i == count) wrapped = true;
    return TextPlace{row, at};
  }
  return std::nullopt;
}

void LetterText::Replace(size_t length, const std::string& with, bool sameStep) {
  if (sameStep && !undo_.empty())
    Extend(row_, 1);
  else
    Remember(row_, 1);
  lines_[row_].replace(column_, length, with);
  column_ += with.size();
  ReflowFrom(row_);
}

}  // namespace vx
