// Main-menu item 1: view, search and add. The browser shows three consecutive records of the
// selection in company order — previous, current (always the middle one), next — and acts on
// the current one. The engine's position in the company index stands on the current record
// at all times; only the walk steps and window moves below move it.
#pragma once

#include <cstdint>
#include <memory>

#include "browse/entry_form.h"
#include "employer/employer.h"

namespace vx {

struct Program;

// The key byte that makes the shipped list modifiable for the rest of a run; shown nowhere.
// Ctrl-] (29): a byte nobody types by habit, unlike Ctrl-F, which users press to find.
constexpr uint8_t kModifyKey = 29;

bool IsEmptyRecord(const EmployerRecord& record);
std::string NameLine(const EmployerRecord& record);

class Browser {
 public:
  explicit Browser(Program& program);
  ~Browser();

  // The browser loop; returns when the user leaves it.
  void BrowseList();

  // Walk steps: the next or previous record the criteria accept, into `buffer`; at an end
  // (or an engine error, which is reported) the buffer is empty, PastRange is set and the
  // position is back on the middle record.
  void NextMatching(EmployerRecord& buffer);
  void PreviousMatching(EmployerRecord& buffer);
  // Window moves.
  void GoToStart();
  void GoToEnd();
  void ScrollDown();
  void ScrollUp();
  void PageDown();
  void PageUp();
  // False when the selection is empty and the user chose not to add.
  bool DrawWindow();

  // The operations on the list (record_operations.cpp).
  bool AddAddresses();
  void AddFromBrowser();
  void EditCurrentRecord();
  void RemoveCurrentRecord();
  void SetLock(bool locked);
  bool ModificationAllowed();
  // Why F10 did not store the address: it has no company, first or last name.
  void SayANameIsNeeded();
  bool ConfirmRemoval();

  EmployerRecord previous, current, next;
  bool listModifiable = false;
  EntryForm form;

 private:
  void Step(bool forward, EmployerRecord& buffer);
  void ShowBrowseWindow();
  void HideBrowseWindow();
  void DrawSeparators();
  void DrawPanel(const EmployerRecord& record, int firstRow, bool isCurrent);
  void DrawHelp(int firstRow);
  void ClearRows(int first, int last);
  // Puts the position back on the current record and rebuilds the window around it, after a
  // change or a failure; an empty window when the record is gone.
  void Rebuild();
  // Shows a failed engine call of an operation: the error, its meaning and, when the list
  // may now disagree with itself, the repair command.
  void ReportFailure(const char* what, uint16_t error, uint16_t cause = 0);
  void ReportWalkFailure();

  Program& program_;
  bool browseShown_ = false;
  uint16_t walkFailure_ = 0;  // an engine error a walk step met, to be shown once
  EmployerRecord scratch_;
};

// Main-menu item 1.
void ViewSearchAdd(Program& program);

}  // namespace vx
