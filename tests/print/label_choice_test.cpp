// The label sheets offered on a page port: every one, those of the program's paper before the
// others, the last choice first, then the paper's default.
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
  };
  for (const Case c :
       {Case{"US-Letter", "", "Avery 5160"}, Case{"US-Letter", "Acme 2", "Acme 2"}, Case{"A4", "", "Avery L7160"},
        Case{"A4", "Acme 3", "Acme 3"}, Case{"A4", "Avery 5160", "Avery 5160"}}) {  // US sheets on an A4 machine
    SCOPED_TRACE(std::string(c.paper) + " after " + c.lastChoice);
    const auto offer = ProductsToOffer(products, c.paper, c.lastChoice);
    ASSERT_EQ(offer.size(), products.size()) << "every sheet";
    EXPECT_EQ(offer[0]->Name(), c.first);
    if (c.lastChoice[0]) {
      EXPECT_EQ(offer[1]->Name(), std::string("Avery ") + (c.paper[0] == 'A' ? "L7160" : "5160")) << "the default next";
    }
    // After the first, the paper's own sheets, then the others.
    bool others = false;
    for (size_t i = 1; i < offer.size(); ++i) {
      if (offer[i]->paper != c.paper) others = true;
      EXPECT_FALSE(others && offer[i]->paper == c.paper) << offer[i]->Name();
    }
  }
}

}  // namespace
}  // namespace vx
