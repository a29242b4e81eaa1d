// The lock a command holds on a list's data file while it reads or mends the files directly
// (shared for reading, exclusive for changing), as every open of a list takes one: no other
// program changes the list meanwhile, and none is disturbed by this one.
#pragma once

#include <string>

#include "host/dos.h"

namespace vx::list_tool {

class ListLock {
 public:
  ListLock(Dos& dos, const std::string& block, bool exclusive);
  ~ListLock();
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  // Another program has the list open.
  bool InUse() const { return error_ == dos_error::kLockViolation; }
  // No data file to lock (the command reports that itself).
  bool Missing() const { return handle_ < 0; }
  // The lock is this program's.
  bool Held() const { return handle_ >= 0 && error_ == 0; }

 private:
  Dos& dos_;
  DosHandle handle_ = -1;
  uint16_t error_ = 0;
};

// The message for a list another program has open: who, and since when, when its owner note
// (employer/owner_note.h) says so.
std::string InUseMessage(Dos& dos, const std::string& block);

}  // namespace vx::list_tool
