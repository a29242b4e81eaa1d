#include "app/operations.h"

#include "browse/browser.h"
#include "editor/word_processor.h"
#include "print/employer_list_printout.h"
#include "print/labels_and_envelopes.h"
#include "print/letters.h"
#include "print/order_form.h"
#include "ui/program.h"

namespace vx {

void InstallOperations(Program& program) {
  program.operations[0] = ViewSearchAdd;
  program.operations[1] = PrintEmployerList;
  program.operations[2] = EditLetters;
  program.operations[3] = PrintLetters;
  program.operations[4] = PrintLabelsAndEnvelopes;
  program.operations[5] = PrintOrderForm;
}

}  // namespace vx
