/*
 * Lets the user pick the sheet and first label a page-port job prints on, or the envelope size,
 * from the label products read from the template folder, and keeps both choices in the settings
 * file. ProductsToOffer orders the pick list: the last choice, then the paper's Avery default,
 * then products of the program's paper before the rest. ChosenLabelProduct and LabelSheetMedia
 * turn the stored name back into a product and its print media. ReadLabelPageChoice loads the
 * choices before choosing and WriteLabelPageChoice saves them after.
 */
#include "print/label_choice.h"

#include <cstdio>
#include <cstdlib>

#include "printers/envelope_pages.h"
#include "printers/page_renderer.h"
#include "screen/pick_list.h"
#include "screen/prompt.h"
#include "ui/program.h"
#include "ui/settings_file.h"

namespace vx {
namespace {

constexpr const char* kLabelKey = "labels.label";
constexpr const char* kEnvelopeKey = "labels.envelope";

// "Avery 5160        2.63 x 1.00 in   30 a sheet  Letter"
std::string ProductLine(const LabelProduct& product) {
  char line[96];
  // The name is cut to 28 characters, and the size, divided by 72, is shown in inches with two
  // decimals; any paper other than A4 is called Letter.
  std::snprintf(line, sizeof line, " %-28.28s %5.2f x %5.2f in %4zu a sheet  %-6s ", product.Name().c_str(),
                product.width / 72, product.height / 72, product.Cells().size(),
                product.paper == "A4" ? "A4" : "Letter");
  return line;
}

std::string DefaultPart(const std::string& paper) { return paper == "A4" ? "L7160" : "5160"; }

std::string HostProductPaper() { return HostPaper().name == "a4" ? "A4" : "US-Letter"; }

}  // namespace

std::string ProductPaper(const Program& program) {
  return PaperNamed(program.printers.paper).name == "a4" ? "A4" : "US-Letter";
}

std::vector<const LabelProduct*> ProductsToOffer(const std::vector<LabelProduct>& products, const std::string& paper,
                                                 const std::string& lastChoice) {
  // Every sheet: one of the other paper may be at hand (US sheets are sold in A4 countries too).
  std::vector<const LabelProduct*> offer;
  for (const LabelProduct& product : products)
    if (product.paper == paper) offer.push_back(&product);
  for (const LabelProduct& product : products)
    if (product.paper != paper) offer.push_back(&product);
  // The last choice first, then the paper's default.
  auto moveToFront = [&](const std::string& name) {
    for (size_t i = 0; i < offer.size(); ++i) {
      if (offer[i]->Name() != name) continue;
      const LabelProduct* chosen = offer[i];
      offer.erase(offer.begin() + static_cast<std::ptrdiff_t>(i));
      offer.insert(offer.begin(), chosen);
      return true;
    }
    return false;
  };
  // The default is moved first so that the last choice, moved after it, ends up ahead of it; a
  // name not on offer leaves the order alone. Example, if both sheets exist: paper US-Letter with
  // last choice "Avery L7160" gives L7160, Avery 5160, the other Letter sheets, then the other A4
  // sheets.
  moveToFront("Avery " + DefaultPart(paper));
  if (!lastChoice.empty()) moveToFront(lastChoice);
  return offer;
}

const LabelProduct* ChosenLabelProduct(const std::vector<LabelProduct>& products, const std::string& chosen,
                                       const std::string& paper) {
  for (const LabelProduct& product : products)
    if (product.Name() == chosen) return &product;
  // An unknown or empty chosen name falls back to the paper's Avery default.
  return FindLabelProduct(products, "Avery", DefaultPart(paper.empty() ? HostProductPaper() : paper));
}

std::string LabelSheetMedia(const Program& program) {
  int skipped = 0;
  const std::vector<LabelProduct> products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  const LabelProduct* product = ChosenLabelProduct(products, program.labelPages.product, ProductPaper(program));
  // US-Letter sheets map to the media name Letter; with no product known, the program's own paper
  // decides.
  const std::string paper = product ? product->paper : ProductPaper(program);
  return paper == "A4" ? "A4" : "Letter";
}

bool ChooseLabelProduct(Program& program, LabelPageChoice& choice) {
  int skipped = 0;
  const std::vector<LabelProduct> products = ReadLabelProducts(LabelTemplateFolder(), skipped);
  const std::vector<const LabelProduct*> offer = ProductsToOffer(products, ProductPaper(program), choice.product);
  if (offer.empty()) return true;  // nothing to choose from: the job says so when it prints
  PickListLayout list;
  list.left = 4;
  list.top = 3;
  list.right = 75;
  list.maxBottom = 22;
  list.header = " Label Sheet ";
  list.count = static_cast<int>(offer.size());
  // Pick-list entries count from 1, the offer vector from 0.
  list.itemText = [&](int entry) { return ProductLine(*offer[static_cast<size_t>(entry - 1)]); };
  const PickResult picked = RunPickList(program.console, list, program.colours.pick);
  if (picked.endKey != key::kReturn || picked.entry < 1) return false;
  const LabelProduct& product = *offer[static_cast<size_t>(picked.entry - 1)];
  // The product is stored before the start prompt, so Esc there returns false with the new product
  // already in choice.
  choice.product = product.Name();
  const size_t cells = product.Cells().size();
  const std::string prompt = "Start at label 1-" + std::to_string(cells) + ": ";
  program.screen().ClearWindow();  // the prompt stands alone, not over the ready message
  while (true) {
    const PromptResult typed = RunPrompt(program.console, 20, 13, prompt, "999", 3, "", program.colours.entry);
    if (!typed.accepted) return false;
    // atol gives 0 for text that is not a number, which fails the range check below. Example: on a
    // 30-label sheet, 31 or 0 sounds the tone and asks again, while 30 is kept.
    const long start = typed.value.empty() ? 1 : std::atol(typed.value.c_str());  // nothing typed: the first
    if (start >= 1 && static_cast<size_t>(start) <= cells) {
      choice.startLabel = static_cast<size_t>(start);
      return true;
    }
    program.console.device().Tone(880, 60);  // not a label of this sheet
  }
}

bool ChooseEnvelope(Program& program, LabelPageChoice& choice) {
  std::vector<const EnvelopeSize*> offer;
  // The last envelope, or the paper's default when none was chosen, is put first; the rest keep
  // their order.
  const std::string first =
      choice.envelope.empty() ? DefaultEnvelope(PaperNamed(program.printers.paper).name).media : choice.envelope;
  for (const EnvelopeSize& size : EnvelopeSizes())
    if (first == size.media)
      offer.insert(offer.begin(), &size);
    else
      offer.push_back(&size);
  PickListLayout list;
  list.left = 24;
  list.top = 8;
  list.right = 56;
  list.maxBottom = 16;
  list.header = " Envelope ";
  list.count = static_cast<int>(offer.size());
  list.itemText = [&](int entry) { return " " + std::string(offer[static_cast<size_t>(entry - 1)]->name); };
  const PickResult picked = RunPickList(program.console, list, program.colours.pick);
  if (picked.endKey != key::kReturn || picked.entry < 1) return false;
  choice.envelope = offer[static_cast<size_t>(picked.entry - 1)]->media;
  return true;
}

void ReadLabelPageChoice(Program& program, LabelPageChoice& choice) {
  const Settings settings = ReadSettings(program.dos);
  // A key absent from the file leaves that part of choice as it was.
  if (const auto label = settings.find(kLabelKey); label != settings.end()) choice.product = label->second;
  if (const auto envelope = settings.find(kEnvelopeKey); envelope != settings.end()) choice.envelope = envelope->second;
}

std::string WriteLabelPageChoice(Program& program, const LabelPageChoice& choice) {
  return UpdateSettings(program.dos, {{kLabelKey, choice.product}, {kEnvelopeKey, choice.envelope}});
}

}  // namespace vx
