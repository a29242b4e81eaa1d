#include "screen/field_editor.h"

#include <cctype>

namespace vx {

FieldEditor::FieldEditor(std::string picture) : picture_(std::move(picture)) {
  for (size_t i = 0; i < picture_.size(); ++i)
    if (IsEditable(picture_[i])) positions_.push_back(i);
  Clear();
}

bool FieldEditor::IsEditable(char p) { return p == 'X' || p == '!' || p == '9' || p == 'm' || p == 'd' || p == 'y'; }

char FieldEditor::Accept(char p, char typed) {
  const auto byte = static_cast<unsigned char>(typed);
  if (byte < 32 || byte == 127) return 0;
  switch (p) {
    case 'X':
      return typed;
    case '!':
      return typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
    case '9':
      return (typed >= '0' && typed <= '9') || typed == ' ' ? typed : 0;
    default:
      return typed >= '0' && typed <= '9' ? typed : 0;  // m, d, y
  }
}

// Brackets, blanks, dots, dashes and "+" only separate the digits of a number (a letter is
// still refused). A 1 before the area code is the country's prefix ("+1 617 ...", "1-617-..."):
// no North American area code begins with 1, so the first position never takes it.
bool FieldEditor::PassedOver(char typed) const {
  if (std::isdigit(static_cast<unsigned char>(typed))) return typed == '1' && cursor_ == 0;
  return typed == ' ' || std::ispunct(static_cast<unsigned char>(typed));
}

void FieldEditor::Clear() {
  full_ = false;
  buffer_.clear();
  for (char p : picture_) buffer_.push_back(IsEditable(p) ? ' ' : p);
  cursor_ = 0;
}

void FieldEditor::Load(std::string_view value) {
  Clear();
  for (size_t k = 0; k < positions_.size(); ++k) {
    const size_t at = positions_[k];
    if (at < value.size()) Slot(k) = value[at];
  }
}

std::string FieldEditor::Value() const {
  bool any = false;
  for (size_t at : positions_) any = any || buffer_[at] != ' ';
  if (!any) return {};
  const size_t end = buffer_.find_last_not_of(' ');
  return buffer_.substr(0, end + 1);
}

int FieldEditor::CursorOffset() const { return positions_.empty() ? 0 : static_cast<int>(positions_[cursor_]); }

FieldEditor::Outcome FieldEditor::HandleKey(KeyCode key, bool& insertMode) {
  const size_t n = positions_.size();
  if (n == 0) return Outcome::NotEditing;
  // Typing filled the last position: the cursor stands past the end until another key moves
  // it, so that further characters are refused rather than written over that one again.
  const bool wasFull = full_;
  full_ = false;
  if (wasFull && key == key::kBackspace) {
    Slot(n - 1) = ' ';
    return Outcome::Edited;
  }
  switch (key) {
    case key::kLeft:
      if (cursor_ > 0) --cursor_;
      return Outcome::Moved;
    case key::kRight:
      if (cursor_ + 1 < n) ++cursor_;
      return Outcome::Moved;
    case key::kHome:
      cursor_ = 0;
      return Outcome::Moved;
    case key::kEnd: {
      size_t last = 0;
      for (size_t k = 0; k < n; ++k)
        if (buffer_[positions_[k]] != ' ') last = k + 1;
      cursor_ = last < n ? last : n - 1;
      return Outcome::Moved;
    }
    case key::kIns:
      insertMode = !insertMode;
      return Outcome::Moved;
    case key::kBackspace:
      if (cursor_ == 0) return Outcome::Refused;
      --cursor_;
      [[fallthrough]];
    case key::kDel:
      for (size_t k = cursor_; k + 1 < n; ++k) Slot(k) = buffer_[positions_[k + 1]];
      Slot(n - 1) = ' ';
      return Outcome::Edited;
    default:
      break;
  }
  if (IsExtended(key) || key < 32 || key == 127) {
    full_ = wasFull;  // the form's own keys leave the field as it is
    return Outcome::NotEditing;
  }
  if (telephone_ && PassedOver(static_cast<char>(key))) {
    full_ = wasFull;
    return Outcome::Moved;
  }
  if (wasFull) {
    full_ = true;
    return Outcome::Refused;
  }
  const char typed = Accept(picture_[positions_[cursor_]], static_cast<char>(key));
  if (typed == 0) return Outcome::Refused;
  // Inserting pushes the rest right: refused when that would push a character out.
  if (insertMode && buffer_[positions_[n - 1]] != ' ' && cursor_ + 1 < n) return Outcome::Refused;
  if (insertMode)
    for (size_t k = n - 1; k > cursor_; --k) Slot(k) = buffer_[positions_[k - 1]];
  Slot(cursor_) = typed;
  if (cursor_ + 1 < n)
    ++cursor_;
  else
    full_ = true;
  return Outcome::Edited;
}

}  // namespace vx
