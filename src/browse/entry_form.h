// The record entry form: the one screen on which an employer address is typed, when adding
// and when editing. Its fields are bound to its own record, which it edits in place.
// Three checks open a pick list instead of refusing a wrong value: salutation, job functions
// and state. It draws inside the edit or add window (inside: columns 5-75, rows 4-21).
#pragma once

#include <memory>

#include "employer/employer.h"
#include "screen/form.h"

namespace vx {

struct Program;

enum class FormMode { Adding = 1, Editing = 2 };

class EntryForm {
 public:
  // The fields over the program's working record, with their checks; nothing is drawn yet.
  explicit EntryForm(Program& program);
  ~EntryForm();
  EntryForm(const EntryForm&) = delete;
  EntryForm& operator=(const EntryForm&) = delete;

  // Edits the record until F10 (done) or Esc (cancelled).
  FormExit RunEntryForm();
  // The marks for what the record now holds: the periods after a salutation and a
  // middle initial, "HER" after the state OT.
  void ShowFieldMarks();
  // The prompt lines of the current mode (window rows 17 and 18).
  void WritePromptLines();

  FormMode mode = FormMode::Adding;
  // The address on the form: set it before RunEntryForm, read it after.
  EmployerRecord record;

  // The checks, as the form runs them on leaving their fields.
  bool SalutationCheck(std::string& text);
  bool JobFunctionCheck(std::string& text);
  bool StateCheck(std::string& text);

 private:
  void FieldExitHook(int field);
  void ClearPromptLines();
  void RestorePromptLines(bool salutationWording);

  Program& program_;
  std::unique_ptr<Form> form_;
};

}  // namespace vx
