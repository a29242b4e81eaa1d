/*
 * Turns the engine's status codes into short English sentences for display. The one-argument form
 * maps each known code through a single switch to a fixed literal. The two-argument form builds on
 * it, appending the meaning of a second code in parentheses, such as the failed write that
 * RollbackCause reports behind one of the rolled-back codes. Neither form reads or changes any
 * engine state, so both can be called whether or not an engine is started.
 */
#include "store/errors.h"

namespace vx {

// Returns a string literal for every code, so the pointer stays valid for the whole program and
// the caller never frees it.
const char* EngineErrorMeaning(uint16_t error) {
  using namespace engine_error;
  switch (error) {
    case kNone:
      return "no error";
    case kCreatePathNotFound:
      return "the directory for a new file does not exist";
    case kTooManyOpenFiles:
      return "too many files are open";
    case kFileNotFound:
      return "a file of the list is missing";
    case kInvalidHandle:
      return "a file of the list was closed unexpectedly";
    case kInvalidAccess:
      return "a file of the list cannot be opened that way";
    case kTooFewBuffers:
      return "not enough memory for the index page buffers";
    case kInsertRecordRolledBack:
      return "adding a record failed and was undone";
    case kRemoveRecordRolledBack:
      return "removing a record failed and was undone";
    case kInsertKeyRolledBack:
      return "adding an index entry failed and was undone";
    case kRemoveKeyRolledBack:
      return "removing an index entry failed and was undone";
    case kBlockDamaged:
      return "the list is damaged or was not closed properly after a change";
    case kRecordTooShort:
      return "the record length is below 21 bytes";
    case kNoMemoryDescriptors:
      return "not enough memory to open the list";
    case kTooManyIndexes:
      return "more than 100 indexes";
    case kBadKeyLength:
      return "a key length outside 1 to 35";
    case kHeaderTooManyIndexes:
      return "the data file claims more than 100 indexes";
    case kReadPastEnd:
      return "a file of the list is shorter than it should be";
    case kDiskFull:
      return "the disk is full";
    case kBlockNotOpen:
      return "the list is not open";
    case kNoMemoryNewBlock:
      return "not enough memory to create the list";
    case kNoMemoryOpen:
      return "not enough memory to open the list";
    case kDriveNotReady:
      return "the drive is not ready";
    case kPageSizeKeyLength:
      return "the index file's page size gives an impossible key length";
    case kPageSizeShape:
      return "the index file's page size is not one the program writes";
    case kKeyTooLong:
      return "a key is longer than the index allows";
    // The write and remove out-of-range codes share one sentence, so the text alone does not tell
    // which operation refused the record number.
    case kWriteRecordOutOfRange:
    case kRemoveRecordOutOfRange:
      return "no record has that number";
    case kDosError:
      return "the operating system refused a file operation";
    case kInUse:
      return "the list is in use by another program";
    case kCloseFailed:
      return "closing a file of the list failed";
    case kIndexOutOfRange:
      return "no such index";
    case kFreeListDamaged:
      return "the list's free-slot chain is damaged";
    case kJournalDamaged:
      return "the list's journal is damaged or could not be replayed";
    case kFlushFailed:
      return "the disk failed to keep a change; the list was closed";
    case kNoEntryAtLeast:
      return "no entry at or after that name";
    case kEntryNotPresent:
      return "the entry is not in the index";
    case kEntryPresent:
      return "the entry is already in the index";
    case kNoEntryAfter:
      return "no entry after that name";
    case kEndOfIndex:
      return "end of the list";
    case kBeginningOfIndex:
      return "beginning of the list";
    case kEntryNotFound:
      return "entry not found";
    case kReadOnlyBlock:
      return "the list is open for reading only";
    case kJournalReadOnly:
      return "the list holds an unfinished change and is open for reading only";
    // kInvalidBlock, the stale or foreign handle, reads the same as kBlockNotOpen above, though
    // the two stay separate codes for callers that compare them.
    case kInvalidBlock:
      return "the list is not open";
    case kInProgress:
      return "another list operation is in progress";
    case kAlreadyStarted:
      return "the record engine is already started";
    case kNotStarted:
      return "the record engine is not started";
    // Any code without a case of its own gets this sentence instead of a null pointer, so the
    // result can always be printed or appended.
    default:
      return "unknown error";
  }
}

// A cause of 0 adds nothing, so passing RollbackCause() straight through is harmless when the last
// operation was not rolled back.
std::string EngineErrorMeaning(uint16_t error, uint16_t cause) {
  std::string meaning = EngineErrorMeaning(error);
  // For example, kInsertRecordRolledBack with cause kDiskFull gives "adding a record failed and
  // was undone (the disk is full)"; a cause with no case of its own appends "(unknown error)".
  if (cause != 0) meaning += std::string(" (") + EngineErrorMeaning(cause) + ")";
  return meaning;
}

}  // namespace vx
