// The list check's journal part.
#include "list_tool/check_repair/list_check_parts.h"

namespace vx::list_tool {

// Opening for reading is the test: an ordinary file is judged by its size, a missing journal is
// normal, and any other open failure means something else sits at the journal's name.
void CheckJournal(Dos& dos, const BlockFileNames& names, CheckFindings& findings) {
  const auto opened = dos.Open(names.journal, OpenMode::ReadOnly);
  if (opened.ok()) {
    const auto size = dos.Seek(opened.value, 0, SeekOrigin::End);
    dos.Close(opened.value);
    // A one-byte journal is empty; more means a change was left half done.
    if (size.ok() && size.value > 1)
      findings.Problem("journal", names.journal + " holds an unfinished change (" + std::to_string(size.value) +
                                      " bytes): opening the list or 'repair' rolls it back");
    return;
  }
  if (opened.error == dos_error::kFileNotFound || opened.error == dos_error::kPathNotFound) return;
  // The attributes only choose the wording, telling a directory apart from everything else.
  const auto attributes = dos.GetAttributes(names.journal);
  findings.Problem("journal",
                   names.journal +
                       (attributes.ok() && attributes.value.directory
                            ? " is a directory"
                            : " is not an ordinary file (a device, a pipe or a link to one) or cannot be read") +
                       ", so the list cannot be opened ('repair' moves it aside)");
}

}  // namespace vx::list_tool
