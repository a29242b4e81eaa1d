// The browser's three records, with no screen: the previous, the current (always the middle
// one) and the next record of the selection in company order, over a list cursor, and how each
// move changes them. An empty record stands where the list begins or ends, and for the
// current one when nothing is selected. After every move the cursor stands on the current
// record, so that the operations on it (lock, edit, remove) find it by the cursor's record
// number.
#pragma once

#include <cstdint>

#include "employer/employer.h"
#include "lists/list_cursor.h"

namespace vx {

// A record with every text field blank: a stored record without a name (an address alone) is
// still a record, but one with nothing in it could not be told from no record at all, and the
// window passes it by.
bool IsEmptyRecord(const EmployerRecord& record);

class BrowseWindow {
 public:
  explicit BrowseWindow(ListCursor& cursor) : cursor_(cursor) {}

  const EmployerRecord& Previous() const { return previous_; }
  const EmployerRecord& Current() const { return current_; }
  const EmployerRecord& Following() const { return next_; }
  // The current record as the screen now holds it (locked or unlocked, changed).
  void SetCurrent(const EmployerRecord& record) { current_ = record; }

  // The moves. A move that would go past an end leaves the window as it was; PgDn and PgUp
  // are three single moves, so they stop at an end too. Home finds nothing when the last
  // count found nothing.
  void Home();
  void End();
  void Down();
  void Up();
  void PageDown();
  void PageUp();

  // After a change to the list: the current record was removed (the window then moves as
  // Down, Up, Up, Down would over the list without it: in the middle, the record before
  // becomes current); an address was added (back onto the current record, with the neighbours
  // it now has); the current record was edited to `now`, `moved` when its place in company
  // order may have changed or the change failed.
  void AfterRemoval();
  void AfterAdd();
  void AfterEdit(const EmployerRecord& now, bool moved);
  // Back onto the current record, with its neighbours as the list now has them, after a
  // change that failed; to the beginning when the record is gone.
  void Rebuild();
  // The record the cursor stands on becomes the current one, with its neighbours: where a find
  // puts the window. REQUIRES: the cursor on the entry of `found`.
  void CentreOn(const EmployerRecord& found);

  // An engine error a move met (the walk then ended as at an end), given once; 0 for none.
  uint16_t TakeWalkFailure();

 private:
  // The next (or previous) record the selection takes, into `buffer`; false at an end of the
  // range or the index or on an error, the buffer then emptied and the cursor back on the
  // current record.
  bool Step(bool forward, EmployerRecord& buffer);
  // The neighbours as the list now has them; the current record read again on the way back.
  void Refill();
  void Clear();

  ListCursor& cursor_;
  EmployerRecord previous_, current_, next_;
  EmployerRecord scratch_;
  uint16_t walkFailure_ = 0;
};

}  // namespace vx
