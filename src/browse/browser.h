// Main-menu item 1: view, search and add. The browser's screen: it draws the three-record
// window (browse_window.h) and maps the keys to its moves and to the operations on the current
// record; messages, key reading and adding are its own. The window's cursor is the only thing
// that moves the position in the company index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browse/browse_window.h"
#include "browse/entry_form.h"
#include "browse/find_text.h"
#include "browse/find_walk.h"
#include "employer/employer.h"
#include "lists/list_cursor.h"

namespace vx {

struct Program;

// The key byte that makes the shipped list modifiable for the rest of a run; shown nowhere.
// Ctrl-] (29): a byte nobody types by habit, unlike Ctrl-F, which users press to find.
constexpr uint8_t kModifyKey = 29;

std::string NameLine(const EmployerRecord& record);

class Browser {
 public:
  // REQUIRES: the list open (program.listBlock), as the criteria screen leaves it.
  explicit Browser(Program& program);
  ~Browser();

  // The browser loop; returns when the user leaves it.
  void BrowseList();
  // The add form, until Esc; true when an address was added.
  bool AddAddresses();

  bool listModifiable = false;
  EntryForm form;

 private:
  // The operations on the list (record_operations.cpp).
  void AddFromBrowser();
  void EditCurrentRecord();
  void RemoveCurrentRecord();
  void SetLock(bool locked);
  bool ModificationAllowed();
  // Why F10 did not store the address: it has no company, first or last name.
  void SayANameIsNeeded();
  bool ConfirmRemoval();

  // Finding (browser_find.cpp): a new text from the prompt on row 25, and the next or
  // previous employer holding the last one.
  void Find();
  void FindAgain(bool forward);
  // Runs one find with "Searching..." and Esc, and shows where it ended.
  void RunFind(const std::function<FindResult(FindWalk&)>& find);
  void SayNotFound();

  // Drawing. DrawWindow is false when the selection is empty and the user chose not to add.
  bool DrawWindow();
  void ShowBrowseWindow();
  void HideBrowseWindow();
  void DrawSeparators();
  void DrawPanel(const EmployerRecord& record, int firstRow, bool isCurrent);
  // The field a find found the text in, in reverse in the current panel.
  void MarkFoundField(const EmployerRecord& record, int firstRow);
  void DrawHelp(int firstRow);
  void ClearRows(int first, int last);
  // Shows a failed engine call of an operation: the error, its meaning and, when the list
  // may now disagree with itself, the repair command.
  void ReportFailure(const char* what, uint16_t error, uint16_t cause = 0);
  void ReportWalkFailure();

  Program& program_;
  ListCursor cursor_;
  BrowseWindow window_;
  bool browseShown_ = false;
  FindText lastFind_;
  FindField foundField_ = FindField::None;  // shown until the next key
};

// Main-menu item 1.
void ViewSearchAdd(Program& program);

}  // namespace vx
