// A label template file, the only one in its folder, read as the host's template database:
// products of any grid must give their cells without running away.
#include "fuzz_support.h"
#include "printers/label_products.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::EmptyScratchDir();
  vx::fuzz::WriteScratchFile("fuzz-templates.xml", {reinterpret_cast<const char*>(data), size});
  int skipped = 0;
  const auto products = vx::ReadLabelProducts(vx::fuzz::ScratchDir(), skipped);
  for (const vx::LabelProduct& product : products) {
    product.Cells();
    vx::FindLabelProduct(products, product.brand, product.part);
  }
  vx::fuzz::EmptyScratchDir();
  return 0;
}
