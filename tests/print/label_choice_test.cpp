// The label sheets offered on a page port: those of the host's paper, the last choice first,
// else the paper's default.
#include "print/label_choice.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(LabelChoice, TheLastChoiceFirstElseThePapersDefault) {
  auto product = [](const char* brand, const char* part, const char* paper) {
    LabelProduct p;
    p.brand = brand;
    p.part = part;
    p.paper = paper;
    return p;
  };
  const std::vector<LabelProduct> products = {product("Acme", "1", "US-Letter"), product("Avery", "5160", "US-Letter"),
                                              product("Avery", "L7160", "A4"), product("Acme", "2", "US-Letter"),
                                              product("Acme", "3", "A4")};
  struct Case {
    const char* paper;
    const char* lastChoice;
    const char* first;
    size_t offered;
  };
  for (const Case c : {Case{"US-Letter", "", "Avery 5160", 3}, Case{"US-Letter", "Acme 2", "Acme 2", 3},
                       Case{"A4", "Acme 2", "Avery L7160", 2}, Case{"A4", "Acme 3", "Acme 3", 2}}) {
    SCOPED_TRACE(std::string(c.paper) + " after " + c.lastChoice);
    const auto offer = ProductsToOffer(products, c.paper, c.lastChoice);
    ASSERT_EQ(offer.size(), c.offered);
    EXPECT_EQ(offer[0]->Name(), c.first);
    for (const LabelProduct* offered : offer) EXPECT_EQ(offered->paper, c.paper);
  }
}

}  // namespace
}  // namespace vx
