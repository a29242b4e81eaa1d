// Editing one field of a form or prompt: a buffer as wide as its picture, the cursor, and
// the editing keys. Picture characters: X any character, ! any character with a-z raised,
// 9 a digit or a blank, m d y (dates) digits; any other character is fixed and shown as it
// stands, and the cursor passes over it.
//
// Keys: Left, Right, Home, End move; Backspace and Del delete and close up the gap; Ins
// switches between overwrite (the start) and insert for every field alike. A field takes no
// more than it holds: past the last position, and in insert mode when the last position is
// taken, a typed character is refused (the caller beeps), never written over another.
//
// A telephone field (SetTelephone) departs from the picture's rule: punctuation and blanks
// typed between the digits are passed over without a sound, so that a number typed or
// pasted in any common form ("(617) 555-0183", "617.555.0183", "+1 617 555 0183") fills
// the picture digit by digit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"

namespace vx {

class FieldEditor {
 public:
  explicit FieldEditor(std::string picture);

  int Width() const { return static_cast<int>(picture_.size()); }
  void SetTelephone(bool telephone) { telephone_ = telephone; }
  // Fills the buffer from a value laid over the picture position by position.
  void Load(std::string_view value);
  void Clear();
  // The buffer with trailing blanks removed; empty when no editable position holds anything.
  std::string Value() const;
  const std::string& Display() const { return buffer_; }
  // Offset of the cursor inside the field (0-based).
  int CursorOffset() const;
  void CursorHome() {
    cursor_ = 0;
    full_ = false;
  }

  enum class Outcome { Edited, Moved, Refused, NotEditing };
  // Typed characters and editing keys; NotEditing for keys that belong to the form. Ins
  // switches `insertMode`, which the caller keeps for every field alike.
  Outcome HandleKey(KeyCode key, bool& insertMode);

 private:
  static bool IsEditable(char pictureChar);
  // The character a picture position takes for a typed one, or 0 when it refuses it.
  static char Accept(char pictureChar, char typed);
  // In a telephone field: a typed character that fills no position.
  bool PassedOver(char typed) const;
  char& Slot(size_t k) { return buffer_[positions_[k]]; }

  std::string picture_;
  std::string buffer_;
  std::vector<size_t> positions_;  // buffer offsets of the editable positions
  size_t cursor_ = 0;              // index into positions_
  bool full_ = false;              // typing filled the last position; the cursor is past it
  bool telephone_ = false;
};

}  // namespace vx
