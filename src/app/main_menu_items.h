// The main menu's items, in order: each label with the operation that carries it out. The
// menu shows the labels; InstallOperations puts the operations into the program, where tests
// may replace them. The last item, without an operation, leaves the program.
#pragma once

#include <cstddef>
#include <iterator>

#include "browse/browser.h"
#include "editor/word_processor.h"
#include "print/employer_list_printout.h"
#include "print/labels_and_envelopes.h"
#include "print/letters.h"
#include "print/order_form.h"

namespace vx {

struct MainMenuItem {
  const char* label;
  void (*operation)(Program&);  // nullptr: the item that ends the menu
};

inline constexpr MainMenuItem kMainMenuItems[] = {
    {"1 - VIEW/SEARCH/ADD employers.", ViewSearchAdd},
    {"2 - PRINT list of employers.", PrintEmployerList},
    {"3 - CREATE LETTER (Word Processor).", EditLetters},
    {"4 - FAST-PRINT Personalized LETTERS.", PrintLetters},
    {"5 - Print ADDRESS-LABELS/ENVELOPES.", PrintLabelsAndEnvelopes},
    {"6 - Print ORDER form (Latest Edition).", PrintOrderForm},
    {"7 - EXIT VOCATIX.", nullptr},
};
inline constexpr size_t kMainMenuItemCount = std::size(kMainMenuItems);

}  // namespace vx
