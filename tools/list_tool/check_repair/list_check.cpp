/*
 * Runs the read-only list check in a fixed order. A pending replacement stops everything;
 * otherwise the journal is checked. The index is walked only after the data file passes, and
 * records without entries are counted only after the walk has filled the per-record entry counts.
 * Each problem kind lists at most 20 lines, and Finish appends the overflow counts.
 */
#include "list_tool/check_repair/list_check.h"

#include <algorithm>

#include "employer/employer.h"
#include "host/cp437.h"
#include "list_tool/check_repair/list_check_parts.h"

namespace vx::list_tool {
namespace {

constexpr size_t kMostListed = 20;  // problems of one kind listed before the rest are counted

}  // namespace

void CheckFindings::Problem(const std::string& kind, const std::string& text) {
  // The count rises for every problem, listed or not: 25 of one kind list 20, and Finish adds "...
  // and 5 more".
  if (++counts_[kind] <= kMostListed) report_.problems.push_back(text);
}

void CheckFindings::Finish() {
  for (auto& [kind, count] : counts_)
    if (count > kMostListed)
      report_.problems.push_back("... and " + std::to_string(count - kMostListed) + " more: " + kind);
}

std::string Shown(const std::string& key) { return Cp437ToUtf8(TrimTrailingBlanks(key)); }

bool AllZero(const uint8_t* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

CheckReport CheckList(Dos& dos, const std::string& blockName) {
  CheckReport report;
  const BlockFileNames names = FileNamesOf(blockName);
  ListFileReader data(dos, names.data), index(dos, names.index);
  if (dos.GetAttributes(names.replacing).ok()) {
    report.problems.push_back(
        "a repair stopped while it put the rebuilt files in place: the index may not be the "
        "data file's ('repair' finishes it)");
    return report;
  }
  CheckFindings findings(report);
  CheckJournal(dos, names, findings);
  DataFileFacts facts;
  if (CheckDataFile(data, names.data, findings, facts)) {
    const bool indexRead = CheckIndexFile(index, names.index, data, facts, findings);
    // CheckUnindexed relies on the entry counts the tree walk has filled in, so it runs only after
    // a readable index.
    if (indexRead) CheckUnindexed(data, facts, findings);
  }
  findings.Finish();
  return report;
}

}  // namespace vx::list_tool
