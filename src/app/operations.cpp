#include "app/operations.h"

#include <string>

#include "app/program.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"

namespace vx {
namespace {

Operation CriteriaThenClose(std::string title) {
  return [title](Program& program) {
    if (!GetSearchCriteria(program, title)) return;
    CloseList(program);
    program.engine.CloseAllBlocks();
  };
}

}  // namespace

void InstallOperations(Program& program) {
  program.operations[0] = CriteriaThenClose(" To VIEW/SEARCH/ADD Employers ");
  program.operations[1] = CriteriaThenClose(" To PRINT the List of Employers ");
  program.operations[3] = CriteriaThenClose(" To PRINT LETTERS to Employers on the List ");
  program.operations[4] = CriteriaThenClose(" To PRINT LABELS for Employers on the List ");
}

}  // namespace vx
