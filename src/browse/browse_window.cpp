#include "browse/browse_window.h"

#include "employer/search_criteria.h"

namespace vx {

bool IsEmptyRecord(const EmployerRecord& r) {
  for (const std::string* field :
       {&r.Salutation, &r.FirstName, &r.MiddleInitial, &r.LastName, &r.Title, &r.Company, &r.Address1, &r.Address2,
        &r.State, &r.JobFunctions, &r.Phone, &r.Fax, &r.Notes1, &r.Notes2, &r.Notes3})
    if (field->find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

bool BrowseWindow::Step(bool forward, EmployerRecord& buffer) {
  // Where a step that finds nothing puts the cursor back: the middle record, by the key its
  // fields give and the number the cursor stood on.
  const std::string homeKey = CompanyKey(current_, kCompanyIndex);
  const int32_t homeNumber = cursor_.RecordNumber();
  while (true) {
    if (forward)
      cursor_.Next();
    else
      cursor_.Prev();
    // An end of the index ends the walk; so does any other error, which is kept to be shown
    // once instead of testing whatever was read before.
    if (!cursor_.Valid() || !cursor_.ReadRecord()) {
      if (cursor_.Error() != 0 && walkFailure_ == 0) walkFailure_ = cursor_.Error();
      break;
    }
    const SelectionTest::Result result = cursor_.Test();
    if (result.pastRange) break;
    if (result.matches && !IsEmptyRecord(cursor_.Record())) {
      buffer = cursor_.Record();
      return true;
    }
  }
  ClearEmployer(buffer);
  cursor_.Seek(homeKey, homeNumber);
  return false;
}

void BrowseWindow::Clear() {
  ClearEmployer(previous_);
  ClearEmployer(current_);
  ClearEmployer(next_);
}

void BrowseWindow::Down() {
  if (!Step(true, scratch_)) return;
  previous_ = current_;
  current_ = scratch_;
  if (Step(true, next_)) Step(false, current_);
}

void BrowseWindow::Up() {
  if (!Step(false, scratch_)) return;
  next_ = current_;
  current_ = scratch_;
  if (Step(false, previous_)) Step(true, current_);
}

void BrowseWindow::PageDown() {
  for (int i = 0; i < 3; ++i) Down();
}

void BrowseWindow::PageUp() {
  for (int i = 0; i < 3; ++i) Up();
}

void BrowseWindow::Home() {
  Clear();
  const SearchCriteria& c = cursor_.Criteria();
  if (static_cast<uint64_t>(c.PrintableCount) + c.NonPrintableCount == 0) return;
  cursor_.SeekFirst();
  if (!Step(true, current_)) return;
  Step(true, next_);
  Step(false, scratch_);  // back onto the current record
}

void BrowseWindow::End() {
  cursor_.SeekLast();
  Clear();
  if (!Step(false, current_)) return;
  Step(false, previous_);
  Step(true, scratch_);  // back onto the current record
}

void BrowseWindow::Refill() {
  if (Step(false, previous_)) Step(true, current_);
  if (Step(true, next_)) Step(false, current_);
}

void BrowseWindow::AfterRemoval() {
  ClearEmployer(current_);
  Down();
  Up();
  Up();
  Down();
}

void BrowseWindow::AfterAdd() {
  cursor_.Seek(CompanyKey(current_, kCompanyIndex), cursor_.RecordNumber());
  Up();
  Down();
}

void BrowseWindow::AfterEdit(const EmployerRecord& now, bool moved) {
  current_ = now;
  std::string key = CompanyKey(current_, kCompanyIndex);
  if (moved) {
    cursor_.Seek(key, cursor_.RecordNumber());
    Refill();
    key = cursor_.Key();
  }
  cursor_.Seek(key, cursor_.RecordNumber());
}

void BrowseWindow::Rebuild() {
  cursor_.Seek(CompanyKey(current_, kCompanyIndex), cursor_.RecordNumber());
  if (!cursor_.Valid() || IsEmptyRecord(current_)) {
    Home();
    return;
  }
  Refill();
}

void BrowseWindow::CentreOn(const EmployerRecord& found) {
  current_ = found;
  Refill();
}

uint16_t BrowseWindow::TakeWalkFailure() {
  const uint16_t error = walkFailure_;
  walkFailure_ = 0;
  return error;
}

}  // namespace vx
