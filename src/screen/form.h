// Data-entry forms: prompts and fields over an area of the screen, without a frame of their
// own. Positions are relative to the area (column 1, row 1 = its top-left cell). Fields are
// bound to the caller's data and numbered in the order they were added, from 0.
//
// Field kinds: text (a picture, written back on every keystroke), 16-bit integer (a picture
// and a range; a value outside it is refused with a beep and the cursor stays), yes/no (Y or
// N), date (picture "mm/dd/yyyy"; impossible dates are refused), and choice stops, which hold
// no text: Return on one ends the form with the open-choice command.
//
// Leaving a field by any key but Esc (F10 included) runs its check, which may replace the
// text, and then the field-exit hook; a field the cursor never entered is never checked.
// Up, Shift-Tab go to the previous field, Down, Tab and Return to the next (wrapping round);
// skipped fields cannot be reached. The done keys end the form as done, Esc as cancelled.
// While a form runs, the console device's note about its keys (KeyNote) stands on row 25.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/clock.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "screen/field_editor.h"

namespace vx {

enum class FormExit { Done, Cancelled, OpenChoice, Command };

// A field check: gets the field's text, may replace it, returns whether the cursor may leave.
using FieldCheck = std::function<bool(std::string& text)>;
using FieldHook = std::function<void(int field)>;

struct FieldPlace {
  std::string prompt;  // may be empty: no prompt
  int promptCol = 0, promptRow = 0;
  int col = 0, row = 0;
};

class Form {
 public:
  Form(Console& console, const Rect& area, const EntryColours& colours, std::vector<KeyCode> doneKeys);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  int AddText(const FieldPlace& place, std::string picture, std::string& value);
  int AddInteger(const FieldPlace& place, std::string picture, int16_t& value, int16_t low, int16_t high);
  int AddYesNo(const FieldPlace& place, bool& value);
  int AddDate(const FieldPlace& place, Date& value);
  int AddChoice(const FieldPlace& place);

  void SetCheck(int field, FieldCheck check);
  void SetSkipped(int field, bool skipped);
  void SetClearOnFirstChar(int field, bool clear);
  // A text field holding a telephone number (field_editor.h): typed punctuation passed over.
  void SetTelephone(int field);
  void SetFieldChangeHook(FieldHook hook) { changeHook_ = std::move(hook); }
  void SetFieldExitHook(FieldHook hook) { exitHook_ = std::move(hook); }

  // Keys that end Run() with FormExit::Command, for the screen to act on (LastCommand()); the
  // field at hand is left as it stands, unchecked.
  void SetCommandKeys(std::vector<KeyCode> keys) { commandKeys_ = std::move(keys); }
  KeyCode LastCommand() const { return lastCommand_; }

  void SetCurrentField(int field) { current_ = field; }
  int CurrentField() const { return current_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }

  // Draws every prompt and field from the bound data.
  void Draw();
  FormExit Run();

 private:
  enum class Kind { Text, Integer, YesNo, Date, Choice };
  struct Field;
  // Field `index` (0-based, as the form numbers them); checked where the caller names it.
  Field& FieldAt(int index) { return *fields_[static_cast<size_t>(index)]; }
  const Field& FieldAt(int index) const { return *fields_[static_cast<size_t>(index)]; }
  Field& CheckedField(int index) { return *fields_.at(static_cast<size_t>(index)); }
  // The note on row 25 for its lifetime; the row as it was afterwards.
  class KeyNoteRow {
   public:
    KeyNoteRow(Screen& screen, const std::string& note);
    ~KeyNoteRow();
    KeyNoteRow(const KeyNoteRow&) = delete;
    KeyNoteRow& operator=(const KeyNoteRow&) = delete;

   private:
    static constexpr uint8_t kKeyNoteAttr = 0x0E;  // yellow, as every key hint
    Screen& screen_;
    std::vector<Cell> saved_;
  };

  int Add(std::unique_ptr<Field> field);
  void DrawField(int index, bool editing);
  void Enter(int index);
  // Runs the check and writes the field back; false when the cursor must stay.
  bool Leave(int index);
  int Step(int from, int direction) const;
  void Refuse();

  Console& console_;
  Rect area_;
  EntryColours colours_;
  std::vector<KeyCode> doneKeys_;
  std::vector<KeyCode> commandKeys_;
  KeyCode lastCommand_ = 0;
  std::vector<std::unique_ptr<Field>> fields_;
  int current_ = 0;
  FieldHook changeHook_;
  FieldHook exitHook_;
};

// Days in a month of the Gregorian calendar; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

}  // namespace vx
