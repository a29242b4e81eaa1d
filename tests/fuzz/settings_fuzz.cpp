// vocatix.ini as item 5 reads it: the label product and envelope last chosen, then offered
// among the products of a sheet, and written back with every other setting as it was.
#include "fuzz_support.h"
#include "host/posix_dos.h"
#include "print/label_choice.h"
#include "screen/headless.h"
#include "ui/program.h"
#include "ui/settings_file.h"

namespace {

std::vector<vx::LabelProduct> Products() {
  vx::LabelProduct letter{"Avery", "5160", "Address labels", "US-Letter", 189, 72, {{3, 10, 13.5, 36, 200, 72}}};
  vx::LabelProduct a4{"Avery", "L7160", "Address labels", "A4", 181, 108, {{3, 7, 20, 43, 188, 108}}};
  return {letter, a4};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("vocatix.ini", {reinterpret_cast<const char*>(data), size});
  vx::HeadlessDevice device;
  vx::Console console(device);
  vx::PosixDos dos(vx::fuzz::ScratchDir());
  vx::FixedClock clock(vx::Date{1992, 6, 15});
  vx::Program program(console, dos, clock);
  vx::LabelPageChoice choice;
  vx::ReadLabelPageChoice(program, choice);
  const auto products = Products();
  for (const char* paper : {"US-Letter", "A4", ""}) {
    const auto offered = vx::ProductsToOffer(products, paper, choice.product);
    if (offered.size() > products.size()) vx::fuzz::Fault("more products offered than there are");
  }
  vx::ChosenLabelProduct(products, choice.product);
  // A rewrite changes the two keys of item 5 and nothing else a reader sees.
  vx::Settings before = vx::ReadSettings(dos);
  if (vx::WriteLabelPageChoice(program, choice).empty()) {
    vx::Settings after = vx::ReadSettings(dos);
    for (vx::Settings* settings : {&before, &after}) {
      settings->erase("labels.label");
      settings->erase("labels.envelope");
    }
    if (before != after) vx::fuzz::Fault("a rewrite of vocatix.ini changed a setting it was not asked to");
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
