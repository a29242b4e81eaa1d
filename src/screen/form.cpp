/*
 * Runs a data-entry form. Each Field binds a FieldEditor to one piece of the caller's data through
 * a pointer chosen by its kind, and Add returns the field's index. Draw and Enter load the editors
 * from the bound data. Run reads keys and handles Esc, done keys, Return on a choice stop, command
 * keys and moves between fields itself; every other key goes to the current field's editor. Text
 * and yes/no fields write back on each edit, while integer and date fields write back only when
 * Leave accepts them, and a text field's check also runs in Leave.
 */
#include "screen/form.h"

#include <algorithm>
#include <cstdio>

namespace vx {

// Kind says which bound pointer Add set: one per field, none for a choice stop.
struct Form::Field {
  Kind kind;
  FieldPlace place;
  FieldEditor editor;
  std::string* text = nullptr;
  int16_t* integer = nullptr;
  int16_t low = 0, high = 0;
  bool* flag = nullptr;
  Date* date = nullptr;
  FieldCheck check;
  bool skipped = false;
  bool clearOnFirstChar = false;

  Field(Kind k, const FieldPlace& p, std::string picture) : kind(k), place(p), editor(std::move(picture)) {}

  // The editor's buffer from the bound data.
  void Load() {
    switch (kind) {
      case Kind::Text:
        editor.Load(*text);
        break;
      case Kind::Integer:
        editor.Load(std::to_string(*integer));
        break;
      case Kind::YesNo:
        editor.Load(*flag ? "Y" : "N");
        break;
      case Kind::Date: {
        char buffer[16];
        // Each part is cut to its width, so the text is always ten characters: month 3, day 7,
        // year 5 loads as 03/07/0005.
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date->month % 100, date->day % 100, date->year % 10000);
        editor.Load(buffer);
        break;
      }
      case Kind::Choice:
        break;
    }
  }
};

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // A year divisible by 100 is leap only when it is also divisible by 400, so February has 28 days
  // in 1900 and 29 in 2000.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

namespace {

// Digits only, blanks around them allowed; nothing else.
bool ParseInteger(const std::string& text, long& value) {
  // Blanks are allowed only around the digits: "  42 " gives 42, while "4 2" and an all-blank text
  // are refused.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  value = 0;
  for (size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    // Stopping past a million keeps the value far from overflow; the caller's range check does the
    // real limiting.
    if (value > 1000000) return false;
  }
  return true;
}

bool ParseDate(const std::string& text, Date& date) {
  int month = 0, day = 0, year = 0;
  // The text must be exactly ten characters in the mm/dd/yyyy layout. sscanf alone would let a
  // blank stand where a digit belongs, hence the digit check below.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%2d/%2d/%4d", &month, &day, &year) != 3) return false;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  // DaysInMonth gives 0 for a month outside 1-12, so "13/01/0005" fails here too; the date is
  // written only after every test passes.
  if (year < 1 || day < 1 || day > DaysInMonth(year, month)) return false;
  date = Date{year, month, day};
  return true;
}

}  // namespace

Form::Form(Console& console, const Rect& area, const EntryColours& colours, std::vector<KeyCode> doneKeys)
    : console_(console), area_(area), colours_(colours), doneKeys_(std::move(doneKeys)) {}

Form::~Form() = default;

// The returned index is the field's number in the Set calls and in both hooks.
int Form::Add(std::unique_ptr<Field> field) {
  fields_.push_back(std::move(field));
  return static_cast<int>(fields_.size()) - 1;
}

int Form::AddText(const FieldPlace& place, std::string picture, std::string& value) {
  auto f = std::make_unique<Field>(Kind::Text, place, std::move(picture));
  f->text = &value;
  return Add(std::move(f));
}

int Form::AddInteger(const FieldPlace& place, std::string picture, int16_t& value, int16_t low, int16_t high) {
  auto f = std::make_unique<Field>(Kind::Integer, place, std::move(picture));
  f->integer = &value;
  f->low = low;
  f->high = high;
  return Add(std::move(f));
}

int Form::AddYesNo(const FieldPlace& place, bool& value) {
  auto f = std::make_unique<Field>(Kind::YesNo, place, "!");
  f->flag = &value;
  return Add(std::move(f));
}

int Form::AddDate(const FieldPlace& place, Date& value) {
  auto f = std::make_unique<Field>(Kind::Date, place, "mm/dd/yyyy");
  f->date = &value;
  return Add(std::move(f));
}

int Form::AddChoice(const FieldPlace& place) { return Add(std::make_unique<Field>(Kind::Choice, place, "X")); }

// CheckedField goes through at(), so a bad field number throws std::out_of_range.
void Form::SetCheck(int field, FieldCheck check) { CheckedField(field).check = std::move(check); }
void Form::SetSkipped(int field, bool skipped) { CheckedField(field).skipped = skipped; }
void Form::SetClearOnFirstChar(int field, bool clear) { CheckedField(field).clearOnFirstChar = clear; }

void Form::SetTelephone(int field) { CheckedField(field).editor.SetTelephone(true); }

void Form::DrawField(int index, bool editing) {
  Field& f = FieldAt(index);
  Screen& screen = console_.screen();
  const uint8_t attr = editing ? colours_.editing : colours_.field;
  // Places are 1-based within the area: field column 1 falls on area_.left.
  const int col = area_.left + f.place.col - 1;
  const int row = area_.top + f.place.row - 1;
  if (f.kind == Kind::Choice) {
    // A choice stop holds no text and shows a single blank cell.
    screen.WriteDirect(col, row, " ", attr);
  } else {
    screen.WriteDirect(col, row, f.editor.Display(), attr);
  }
  if (editing) screen.SetCursor(col + (f.kind == Kind::Choice ? 0 : f.editor.CursorOffset()), row);
}

void Form::Draw() {
  Screen& screen = console_.screen();
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = *fields_[i];
    if (!f.place.prompt.empty())
      screen.WriteDirect(area_.left + f.place.promptCol - 1, area_.top + f.place.promptRow - 1, f.place.prompt,
                         colours_.prompt);
    // Each editor is reloaded from its bound data before drawing, so the form shows the caller's
    // current values.
    f.Load();
    DrawField(static_cast<int>(i), false);
  }
}

void Form::Enter(int index) {
  current_ = index;
  Field& f = FieldAt(index);
  // Reloading picks up any change made to the data since the field was last drawn. The change hook
  // runs only after the field is drawn for editing.
  f.Load();
  f.editor.CursorHome();
  DrawField(index, true);
  if (changeHook_) changeHook_(index);
}

bool Form::Leave(int index) {
  Field& f = FieldAt(index);
  switch (f.kind) {
    case Kind::Text:
      // Without a check there is nothing to do here: the text was already written back on every
      // keystroke.
      if (f.check) {
        std::string text = f.editor.Value();
        const bool mayLeave = f.check(text);
        // The check's text is laid over the picture again and the bound string is taken from the
        // editor, so data and display agree even when the check returned more than the picture
        // holds.
        f.editor.Load(text);
        *f.text = f.editor.Value();
        // A refused check keeps the cursor in the field without a tone, showing the check's own
        // text.
        if (!mayLeave) {
          DrawField(index, true);
          return false;
        }
      }
      break;
    case Kind::Integer: {
      long value = 0;
      // The value must lie in [low, high], both int16_t, so the cast below cannot lose bits.
      if (!ParseInteger(f.editor.Display(), value) || value < f.low || value > f.high) {
        Refuse();
        return false;
      }
      *f.integer = static_cast<int16_t>(value);
      break;
    }
    case Kind::Date:
      if (!ParseDate(f.editor.Display(), *f.date)) {
        Refuse();
        return false;
      }
      break;
    case Kind::YesNo:
    case Kind::Choice:
      break;
  }
  // Reached only when the field may be left: it is redrawn in the plain colour, then the exit hook
  // runs.
  DrawField(index, false);
  if (exitHook_) exitHook_(index);
  return true;
}

int Form::Step(int from, int direction) const {
  const int n = FieldCount();
  int i = from;
  // The search walks at most n steps with wrap-round: with 4 fields, starting from 0 in direction
  // -1, it looks at 3 first. When no other field is reachable, it ends back at from.
  for (int tries = 0; tries < n; ++tries) {
    i = (i + direction + n) % n;
    if (!FieldAt(i).skipped) return i;
  }
  return from;
}

Form::KeyNoteRow::KeyNoteRow(Screen& screen, const std::string& note) : screen_(screen) {
  // The row is saved, and later restored, only when there is a note; the note is cut to the screen
  // width and centred.
  if (note.empty()) return;
  for (int col = 1; col <= kColumns; ++col) saved_.push_back(screen.At(col, kRows));
  const std::string shown = note.substr(0, kColumns);
  screen.FillRect(Rect{1, kRows, kColumns, kRows}, ' ', screen.TextAttr());
  screen.WriteAbs(Screen::CentredColumn(1, kColumns, static_cast<int>(shown.size())), kRows, shown, kKeyNoteAttr);
}

Form::KeyNoteRow::~KeyNoteRow() {
  for (size_t i = 0; i < saved_.size(); ++i) screen_.Put(static_cast<int>(i) + 1, kRows, saved_[i].ch, saved_[i].attr);
}

void Form::Refuse() { console_.device().Tone(880, 60); }

FormExit Form::Run() {
  // With no fields there is nothing to run, and the form counts as cancelled.
  if (fields_.empty()) return FormExit::Cancelled;
  const CursorShape shapeBefore = console_.screen().GetCursorShape();
  // This restores the cursor shape on every way out of Run, early returns and exceptions alike.
  struct RestoreCursor {
    Screen& screen;
    CursorShape shape;
    ~RestoreCursor() { screen.SetCursorShape(shape); }
  } restore{console_.screen(), shapeBefore};
  const KeyNoteRow note(console_.screen(), console_.device().KeyNote());

  Draw();
  // The field set by SetCurrentField may be out of range or skipped; in the skipped case Step
  // moves on to the next reachable field.
  current_ = std::clamp(current_, 0, FieldCount() - 1);
  if (FieldAt(current_).skipped) current_ = Step(current_, +1);
  Enter(current_);
  bool firstKey = true;

  while (true) {
    Field& f = FieldAt(current_);
    console_.screen().SetCursorShape(f.kind == Kind::Choice ? CursorShape::Hidden : CursorShape::Normal);
    const KeyCode key = console_.ReadKeyCode();
    // wasFirst marks the first key after a field is entered, which clearOnFirstChar relies on.
    const bool wasFirst = firstKey;
    firstKey = false;

    // Esc leaves without any check; text and yes/no data already carry every edit.
    if (key == key::kEsc) {
      DrawField(current_, false);
      return FormExit::Cancelled;
    }
    // Done keys are tested before Return-on-choice and the moving keys, so a done key always tries
    // to leave the field and stays put when Leave refuses.
    if (std::find(doneKeys_.begin(), doneKeys_.end(), key) != doneKeys_.end()) {
      if (Leave(current_)) return FormExit::Done;
      continue;
    }
    if (key == key::kReturn && f.kind == Kind::Choice) return FormExit::OpenChoice;
    // Command keys end the form without Leave, so neither the check nor the exit hook runs.
    if (std::find(commandKeys_.begin(), commandKeys_.end(), key) != commandKeys_.end()) {
      DrawField(current_, false);
      lastCommand_ = key;
      return FormExit::Command;
    }

    int direction = 0;
    if (key == key::kDown || key == key::kTab || key == key::kReturn) direction = +1;
    if (key == key::kUp || key == key::kShiftTab) direction = -1;
    if (direction != 0) {
      const int next = Step(current_, direction);
      // next equals current_ only when no other field is reachable; the field is then neither
      // checked nor re-entered.
      if (next == current_) continue;
      // The field must be accepted before the next one is entered; otherwise the cursor stays.
      if (!Leave(current_)) continue;
      Enter(next);
      firstKey = true;
      continue;
    }
    if (f.kind == Kind::Choice) continue;

    const bool typedChar = !IsExtended(key) && key >= 32 && key != 127;
    if (typedChar && f.kind == Kind::YesNo) {
      // Only Y or N, in either case, reaches the yes/no editor, whose "!" picture raises the
      // letter.
      const int upper = (key >= 'a' && key <= 'z') ? key - 32 : key;
      if (upper != 'Y' && upper != 'N') {
        Refuse();
        continue;
      }
    }
    // The first character typed after entering such a field replaces its whole contents instead of
    // editing them.
    if (typedChar && wasFirst && f.clearOnFirstChar) f.editor.Clear();
    switch (f.editor.HandleKey(key, console_.InsertMode())) {
      case FieldEditor::Outcome::Refused:
        Refuse();
        break;
      case FieldEditor::Outcome::NotEditing:
        break;
      case FieldEditor::Outcome::Moved:
        break;
      case FieldEditor::Outcome::Edited:
        // Integer and date fields are written back only in Leave, after they are parsed.
        if (f.kind == Kind::Text) *f.text = f.editor.Value();
        if (f.kind == Kind::YesNo) *f.flag = f.editor.Display() == "Y";
        break;
    }
    DrawField(current_, true);
  }
}

}  // namespace vx
