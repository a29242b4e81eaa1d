/*
 * Shows how many entries the current search criteria select, split into printable and
 * non-printable addresses. CountSelection clears the criteria window and writes the search and
 * range lines. It then runs CountSelected over a ListCursor, redrawing the figures through
 * WriteCount as the count grows and polling for Esc. The final counts are stored in the criteria.
 * A failed count shows the failure and returns false; otherwise the result is whether the user
 * confirms with Return.
 */
#include "lists/count_summary.h"

#include <string>

#include "lists/list_cursor.h"
#include "lists/matching.h"
#include "lists/selection_count.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"

namespace vx {
namespace {

// A count right-aligned in eight places, so that up to 9,999,999 stands apart from the
// longest label before it; written again and again while counting, so without printf.
void WriteCount(Screen& screen, int row, uint32_t value) {
  char digits[12];
  int n = 0;
  // The digits come out least significant first and are reversed below. The do loop makes zero
  // still write "0".
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[12];
  int length = 0;
  // Only counts under eight digits are padded; a longer one, up to the ten digits a uint32_t
  // holds, is written whole.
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
  // A job function outside 1..kJobFunctionCount shows as "?" and never indexes the code table.
  const std::string function = c.JobFunction >= 1 && c.JobFunction <= kJobFunctionCount
                                   ? std::string(1, JobFunctionCodes[static_cast<size_t>(c.JobFunction - 1)])
                                   : std::string("?");
  put("Type of Search: ", attr::kLightCyan);
  // Options 2, 3 and 4 show the region, the job function or both; any other value shows as ALL.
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
    default:
      put("ALL", attr::kYellow);
      break;
  }
}

void ShowCounts(Screen& screen, const SelectionCount& count) {
  WriteCount(screen, 5, count.printable);
  WriteCount(screen, 8, count.nonPrintable);
  WriteCount(screen, 11, count.printable + count.nonPrintable);
}

}  // namespace

bool CountSelection(Program& program) {
  Screen& screen = program.screen();
  SearchCriteria& c = program.criteria;
  // The summary takes the criteria window's place: same corners, same header.
  screen.ClearWindow();
  WriteSearchLine(screen, c);
  // When CompanyBound is false for the start (checked against "A") or for the end (against "Z"),
  // the line says Beginning or End instead of the stored name.
  const std::string from = "From " + (CompanyBound(c.StartCompany, "A") ? c.StartCompany : std::string("Beginning")) +
                           " to " + (CompanyBound(c.EndCompany, "Z") ? c.EndCompany : std::string("End")) + ":";
  screen.WriteAt(2, 4, "Printable Addresses", attr::kLightCyan);
  screen.WriteAt(2, 5, from, attr::kLightCyan);
  screen.WriteAt(2, 7, "Non-Printable Addresses", attr::kLightCyan);
  screen.WriteAt(2, 8, from, attr::kLightCyan);
  screen.WriteAt(2, 10, "Total Addresses", attr::kLightCyan);
  screen.WriteAt(2, 11, from, attr::kLightCyan);
  // Zeros are written first, so figures stand in place before the first batch of 256 is reached.
  ShowCounts(screen, SelectionCount{});
  screen.WriteAt(40, 8, "Counting...", attr::kBlinkWhite);
  screen.WriteCentred(15, "Hit <Esc> to Abort Counting", attr::kYellow);

  ListCursor cursor(program.engine, program.listBlock, c);
  uint32_t shown = 0;
  const SelectionCount count = CountSelected(cursor, [&](const SelectionCount& sofar) {
    // The figures change faster than anyone reads them: they are written each time the total
    // passes a multiple of 256, and the last ones below.
    const uint32_t total = sofar.printable + sofar.nonPrintable;
    // Only the high bits are compared: with shown at 250 and total at 256, 250>>8 is 0 and 256>>8
    // is 1, so the figures are redrawn.
    if (total >> 8 != shown >> 8) {
      shown = total;
      ShowCounts(screen, sofar);
    }
    // Any other key pressed is read and dropped; only Esc stops the count.
    return !(program.console.KeyPressed() && program.console.ReadKey() == key::kEsc);
  });
  ShowCounts(screen, count);
  // The counts are stored even when counting failed or was aborted.
  c.PrintableCount = count.printable;
  c.NonPrintableCount = count.nonPrintable;
  if (count.failure != 0) {
    WriteListFailure(screen, ListFailure{"The list could not be counted to its end.", count.failure, false,
                                         ChosenListBlock(program)});
    WaitForReturnOrEsc(program.console);
    return false;
  }

  // Blanks cover "Counting..." and the abort prompt before the closing prompt is written.
  screen.WriteAt(40, 8, std::string(16, ' '), attr::kWhite);
  screen.WriteCentred(15, std::string(27, ' '), attr::kYellow);
  bool result = false;
  if (!count.aborted) {
    screen.WriteCentred(15, "Hit <Return> to continue", attr::kYellow);
    result = WaitForReturnOrEsc(program.console) == WaitResult::Return;
    // When nothing was found and ListChoice is 1, even Return gives false.
    if (count.printable + count.nonPrintable == 0 && c.ListChoice == 1) result = false;
  }
  return result;
}

}  // namespace vx
