/*
 * Builds the text the tool prints for engine errors and for lists that fail to open. The
 * engine-aware ErrorMessage adds the refused file and the host's error text. OpenFailure checks in
 * turn for an in-use list, a list that is not of employers, and an unfinished journal. Otherwise
 * it reports the general error, with a repair hint when repair can mend it.
 */
#include "list_tool/messages.h"

#include "host/text_file.h"
#include "list_tool/check_repair/list_lock.h"
#include "list_tool/check_repair/list_shape.h"
#include "store/errors.h"

namespace vx::list_tool {

std::string ErrorMessage(uint16_t error, uint16_t cause) {
  return "error " + std::to_string(error) + ": " + EngineErrorMeaning(error, cause);
}

std::string ErrorMessage(const Engine& engine, uint16_t error, uint16_t cause) {
  const FilePrimitives::Refusal& refusal = engine.LastRefusal();
  // Only host refusals and failed flushes name a file, and only when the engine kept a path for
  // the refusal.
  const bool named = (error == engine_error::kDosError || error == engine_error::kFlushFailed) && !refusal.path.empty();
  if (!named) return ErrorMessage(error, cause);
  // Only the last path part is shown: "dir/LIST.DAT" gives "LIST.DAT", and a path without '/' is
  // shown whole.
  const size_t slash = refusal.path.find_last_of('/');
  return ErrorMessage(error, cause) + " (" + refusal.path.substr(slash == std::string::npos ? 0 : slash + 1) + ": " +
         DosErrorText(refusal.dosError) + ")";
}

std::string OpenFailure(Dos& dos, const std::string& block, const ListResult& opened, const Engine* engine) {
  if (opened.error == engine_error::kInUse) return InUseMessage(dos, block);
  if (opened.notAList) {
    const std::string notAList = block + " is not a list of employers (351-byte records, one index of key length 31)";
    const ListShape shape = ShapeOf(dos, FileNamesOf(block));
    // The header's fault is added only when the files' shape fits an employer list and the shape
    // names what is wrong.
    if (!shape.employerList || shape.wrong.empty()) return notAList;
    return notAList + ": its header says " + shape.wrong +
           ", yet its files are an employer list's (vocatix-lists repair " + block + " sets the header right)";
  }
  // A reader may not roll back what a writer left: the list is whole again once opened.
  if (opened.error == engine_error::kJournalReadOnly)
    return block + " holds a change that was not finished (its journal " + FileNamesOf(block).journal +
           " is not empty): open the list in VOCATIX, or run vocatix-lists repair " + block +
           ", to roll the change back first";
  // Without an engine, no refused file can be named, so the plain form is used.
  return "cannot open " + block + ": " + (engine ? ErrorMessage(*engine, opened.error) : ErrorMessage(opened.error)) +
         (MayNeedRepair(opened.error) ? " (vocatix-lists repair " + block + " mends it)" : "");
}

}  // namespace vx::list_tool
