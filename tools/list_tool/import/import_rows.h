// The reading side of an import: the file read once, front to back, every contact checked, and
// the employers of a file without a bad row waiting in a spool for the list.
#pragma once

#include <ostream>
#include <string>

#include "list_tool/commands.h"
#include "list_tool/import/row_spool.h"

namespace vx::list_tool {

// What the reading did to the file's text, and the adding to its rows, for the import's report.
struct ImportTally {
  size_t questionMarks = 0;   // characters with no CP437 form, now "?"
  size_t plainForms = 0;      // characters CP437 lacks, given their plain form
  size_t cutRows = 0;         // rows with a value cut to its field (--cut)
  size_t phonesAbroad = 0;    // phones and faxes outside North America, put on notes lines
  size_t streetsInNotes = 0;  // second street lines too long for Address1, put on notes lines
  size_t duplicates = 0;      // rows equal to an employer of the list or an earlier row
  bool skipped = false;       // and left out (--skip-duplicates)
};

// Every contact of the file, checked, into the spool. False (with the messages written) when
// any row is bad (every one listed, the first hundred in full), when the file cannot be read,
// or when the spool fails. Duplicates are the adding's to find: only under the list's lock is
// the list known as the rows will meet it.
bool SpoolEmployers(const std::string& path, const ImportOptions& options, RowSpool& spool, ImportTally& tally,
                    std::ostream& out, std::ostream& err);

// The report's lines on the text: what became "?", what took a plain form, which rows were
// cut, what went on notes lines, the duplicates.
std::string TallyReport(const ImportTally& tally);

}  // namespace vx::list_tool
