#include "app/operations.h"

#include <string>

#include "browse/browser.h"
#include "print/employer_list_printout.h"
#include "print/labels_and_envelopes.h"
#include "print/order_form.h"
#include "ui/program.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"

namespace vx {
namespace {

Operation CriteriaThenClose(std::string title, AddMode addMode) {
  return [title, addMode](Program& program) {
    if (!GetSearchCriteria(program, title, addMode)) return;
    CloseListAndBlocks(program);
  };
}

}  // namespace

void InstallOperations(Program& program) {
  program.operations[0] = ViewSearchAdd;
  program.operations[1] = PrintEmployerList;
  program.operations[3] = CriteriaThenClose(" To PRINT LETTERS to Employers on the List ", AddMode::NotOffered);
  program.operations[4] = PrintLabelsAndEnvelopes;
  program.operations[5] = PrintOrderForm;
}

}  // namespace vx
