/*
 * Holds a lock on a list block's data file while the object lives: it opens the file read-write
 * for an exclusive lock, read-only otherwise, and records the lock's result.
 */
#include "list_tool/list_lock.h"

#include "store/file_block.h"

namespace vx::lists {

ListLock::ListLock(Dos& dos, const std::string& block, bool exclusive) : dos_(dos) {
  const auto opened = dos_.Open(FileNamesOf(block).data, exclusive ? OpenMode::ReadWrite : OpenMode::ReadOnly);
  // A failed open stores neither a handle nor a lock error.
  if (!opened.ok()) return;
  handle_ = opened.value;
  error_ = dos_.Lock(handle_, exclusive);
}

ListLock::~ListLock() {
  if (handle_ >= 0) dos_.Close(handle_);
}

std::string InUseMessage(const std::string& block) {
  return block +
         " is in use by another program (VOCATIX or vocatix-lists); nothing was done. "
         "Try again when it has closed the list.";
}

}  // namespace vx::lists
