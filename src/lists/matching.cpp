#include "lists/matching.h"

#include <algorithm>
#include <string>

#include "lists/selection_chunks.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"
#include "store/errors.h"

namespace vx {

bool CompanyBound(std::string_view bound, std::string_view none) {
  const size_t end = bound.find_last_not_of(' ');
  return end != std::string_view::npos && bound.substr(0, end + 1) != none;
}

SelectionTest::SelectionTest(const SearchCriteria& criteria)
    : option_(criteria.SearchOption), region_(criteria.Region), jobFunction_(criteria.JobFunction) {
  if (CompanyBound(criteria.StartCompany, "A")) start_ = criteria.StartCompany;
  if (CompanyBound(criteria.EndCompany, "Z")) end_ = criteria.EndCompany;
  needed_ = std::max(start_.size(), end_.size());
}

SelectionTest::Result SelectionTest::Test(std::string_view company, uint16_t stateNumber,
                                          std::string_view jobFunctions) const {
  // `company` is the record's RangeName: the name the index orders it by.
  if (needed_ > 0) {
    // Only the beginning the bounds compare is needed in upper case.
    char upper[kCompanyKeyLength];
    const size_t length = std::min({company.size(), static_cast<size_t>(kCompanyKeyLength), needed_});
    for (size_t i = 0; i < length; ++i) {
      const char c = company[i];
      upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const std::string_view head(upper, length);
    if (!start_.empty() && head.substr(0, start_.size()) < start_) return {false, true};
    if (!end_.empty() && head.substr(0, end_.size()) > end_) return {false, true};
  }
  const bool region = InRegion(stateNumber, region_);
  const bool function = HasJobFunction(jobFunctions, jobFunction_);
  switch (option_) {
    case 2: return {region, false};
    case 3: return {function, false};
    case 4: return {region && function, false};
    default: return {true, false};
  }
}

bool MatchesCriteria(SearchCriteria& criteria, EmployerRecord& record) {
  const SelectionTest::Result result =
      SelectionTest(criteria).Test(RangeName(record.Company, record.LastName), record.StateNumber, record.JobFunctions);
  if (result.pastRange) criteria.PastRange = true;
  if (!result.matches) ClearEmployer(record);
  return result.matches;
}

namespace {

// A count right-aligned in eight places, so that up to 9,999,999 stands apart from the
// longest label before it; written for every counted record, so without printf.
void WriteCount(Screen& screen, int row, uint32_t value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[12];
  int length = 0;
  for (int pad = n; pad < 8; ++pad) text[length++] = ' ';
  while (n > 0) text[length++] = digits[--n];
  screen.WriteAt(24, row, std::string_view(text, static_cast<size_t>(length)), attr::kYellow);
}

void WriteSearchLine(Screen& screen, const SearchCriteria& c) {
  int col = 2;
  auto put = [&](const std::string& text, uint8_t attribute) {
    screen.WriteAt(col, 2, text, attribute);
    col += static_cast<int>(text.size());
  };
  const std::string region = std::to_string(c.Region);
  const std::string function =
      c.JobFunction >= 1 && c.JobFunction <= kJobFunctionCount
          ? std::string(1, JobFunctionCodes[static_cast<size_t>(c.JobFunction - 1)]) : std::string("?");
  put("Type of Search: ", attr::kLightCyan);
  switch (c.SearchOption) {
    case 2:
      put("By REGION = ", attr::kLightCyan);
      put(region, attr::kYellow);
      break;
    case 3:
      put("By JOB-FUNCTION = ", attr::kLightCyan);
      put(function, attr::kYellow);
      break;
    case 4:
      put("Combined", attr::kYellow);
      put(";    Region = ", attr::kLightCyan);
      put(region, attr::kYellow);
      put(";    Job Function = ", attr::kLightCyan);
      put(function, attr::kYellow);
      put(";", attr::kLightCyan);
      break;
    default: put("ALL", attr::kYellow); break;
  }
}

}  // namespace

bool CountSelection(Program& program) {
  Screen& screen = program.screen();
  SearchCriteria& c = program.criteria;
  Engine& engine = program.engine;
  // The summary takes the criteria window's place: same corners, same header.
  screen.ClearWindow();
  WriteSearchLine(screen, c);
  const std::string from = "From " + (CompanyBound(c.StartCompany, "A") ? c.StartCompany : std::string("Beginning")) +
                           " to " + (CompanyBound(c.EndCompany, "Z") ? c.EndCompany : std::string("End")) + ":";
  screen.WriteAt(2, 4, "Printable Addresses", attr::kLightCyan);
  screen.WriteAt(2, 5, from, attr::kLightCyan);
  screen.WriteAt(2, 7, "Non-Printable Addresses", attr::kLightCyan);
  screen.WriteAt(2, 8, from, attr::kLightCyan);
  screen.WriteAt(2, 10, "Total Addresses", attr::kLightCyan);
  screen.WriteAt(2, 11, from, attr::kLightCyan);
  uint32_t printable = 0, nonPrintable = 0;
  auto showCounts = [&] {
    WriteCount(screen, 5, printable);
    WriteCount(screen, 8, nonPrintable);
    WriteCount(screen, 11, printable + nonPrintable);
  };
  showCounts();
  screen.WriteAt(40, 8, "Counting...", attr::kBlinkWhite);
  screen.WriteCentred(15, "Hit <Esc> to Abort Counting", attr::kYellow);

  FileBlock* list = program.listBlock;
  // The walk ends at the end of the index; any other engine error is a list that cannot be
  // counted, and a partial count must not pass for a whole one.
  uint16_t failure = 0;
  auto expect = [&](std::initializer_list<uint16_t> fine) {
    if (failure == 0 && std::find(fine.begin(), fine.end(), engine.EngineError) == fine.end())
      failure = engine.EngineError;
  };
  engine.ResetPosition(list, kCompanyIndex);
  expect({0});
  if (failure == 0 && CompanyBound(c.StartCompany, "A")) {
    program.currentKey = PadToWidth(c.StartCompany, kCompanyKeyLength);
    engine.LocateAtLeast(list, kCompanyIndex, program.currentRecordNumber, program.currentKey);
    expect({0, engine_error::kNoEntryAtLeast});
    engine.StepBack(list, kCompanyIndex, program.currentRecordNumber, program.currentKey);
    expect({0, engine_error::kBeginningOfIndex});
  }

  c.PastRange = false;
  bool aborted = false;
  SelectionChunks chunks(program);
  int32_t lastVisited = 0;  // the record the working record is left with
  int64_t entriesWalked = 0;
  while (failure == 0 && !aborted && !c.PastRange) {
    if (!chunks.Next()) {
      failure = chunks.WalkError();
      c.PastRange = failure == 0;  // the end of the index
      // A walk of the whole index meets every entry the index header counts: fewer means a
      // damaged page hid some, and the count would pass them over without a word.
      if (failure == 0 && !CompanyBound(c.StartCompany, "A") &&
          entriesWalked != list->areas[static_cast<size_t>(kCompanyIndex)].entryCount)
        failure = engine_error::kBlockDamaged;
      break;
    }
    entriesWalked += static_cast<int64_t>(chunks.Size());
    for (size_t entry = 0; entry < chunks.Size(); ++entry) {
      const uint8_t flags = chunks.Flags(entry);
      if (flags & SelectionChunks::kUnread) {
        failure = chunks.Error(entry);
        break;
      }
      lastVisited = chunks.RecordNumber(entry);
      if (flags & SelectionChunks::kPastRange) c.PastRange = true;
      if (flags & SelectionChunks::kMatched) {
        if (flags & SelectionChunks::kLocked) ++nonPrintable;
        else ++printable;
        // The figures change faster than anyone reads them: every 256th is written, and the
        // last one below.
        if (((printable + nonPrintable) & 0xFF) == 0) showCounts();
      }
      if (program.console.KeyPressed() && program.console.ReadKey() == key::kEsc) aborted = true;
      if (aborted || c.PastRange) break;
    }
  }
  // The working record ends as the last record tested leaves it: whole when it matched,
  // emptied when not.
  if (lastVisited != 0) {
    EmployerBytes bytes{};
    engine.ReadRecord(list, lastVisited, bytes);
    if (engine.EngineOk) {
      const bool pastRange = c.PastRange;
      DecodeSelectionFields(bytes, program.workingRecord);
      if (MatchesCriteria(c, program.workingRecord)) DecodeEmployerInto(bytes, program.workingRecord);
      c.PastRange = pastRange;
    }
  }
  showCounts();
  c.PrintableCount = printable;
  c.NonPrintableCount = nonPrintable;
  if (failure != 0) {
    WriteListFailure(screen, ListFailure{"The list could not be counted to its end.", failure, false,
                                         ChosenListBlock(program)});
    WaitForReturnOrEsc(program.console);
    return false;
  }

  screen.WriteAt(40, 8, std::string(16, ' '), attr::kWhite);
  screen.WriteCentred(15, std::string(27, ' '), attr::kYellow);
  bool result = false;
  if (!aborted) {
    screen.WriteCentred(15, "Hit <Return> to continue", attr::kYellow);
    result = WaitForReturnOrEsc(program.console) == WaitResult::Return;
    if (printable + nonPrintable == 0 && c.ListChoice == 1) result = false;
  }
  return result;
}

}  // namespace vx
