/*
 * Opens a list's data file, read-write for an exclusive lock or read-only for a shared one, and
 * asks the Dos to lock it. The handle is kept until destruction, so the lock lasts as long as the
 * object. When another program holds the list, InUseMessage builds the message from the owner note
 * if one can be read, and a generic one otherwise.
 */
#include "list_tool/check_repair/list_lock.h"

#include <ctime>

#include "employer/owner_note.h"
#include "store/file_block.h"

namespace vx::list_tool {
namespace {

// "14:02", with the day when it was not today.
std::string SinceText(std::time_t since) {
  std::tm then{}, today{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&since, &then);
  localtime_r(&now, &today);
  char text[32];
  // Year and day of year decide whether the date is shown; a time from today gives only hour and
  // minute.
  const bool sameDay = then.tm_year == today.tm_year && then.tm_yday == today.tm_yday;
  std::strftime(text, sizeof text, sameDay ? "%H:%M" : "%H:%M on %Y-%m-%d", &then);
  return text;
}

}  // namespace

ListLock::ListLock(Dos& dos, const std::string& block, bool exclusive) : dos_(dos) {
  const auto opened = dos_.Open(FileNamesOf(block).data, exclusive ? OpenMode::ReadWrite : OpenMode::ReadOnly);
  if (!opened.ok()) return;
  handle_ = opened.value;
  error_ = dos_.Lock(handle_, exclusive);
}

ListLock::~ListLock() {
  if (handle_ >= 0) dos_.Close(handle_);
}

std::string InUseMessage(Dos& dos, const std::string& block) {
  if (const std::optional<OwnerNote> note = ReadOwnerNote(dos, FileNamesOf(block).data)) {
    const bool program = note->program == "VOCATIX";
    return block + " is in use by another program: open in " + note->program + " since " + SinceText(note->since) +
           "; free again once " + (program ? "it is back at its main menu" : "it has finished") + "; nothing was done";
  }
  return block +
         " is in use by another program (VOCATIX or vocatix-lists); nothing was done. "
         "Try again when it has closed the list.";
}

}  // namespace vx::list_tool
