// Item 5 on a page port: which label product (and the first cell of a partly used sheet) or
// which envelope the job prints on: any sheet the label database has, those of the program's
// paper first. The product and envelope last chosen are kept in
// vocatix.ini in the program's directory and offered first next time.
#pragma once

#include <string>
#include <vector>

#include "printers/label_products.h"

namespace vx {

struct Program;
struct LabelPageChoice;

// The label products' paper ("A4" or "US-Letter") for the paper the program prints on.
std::string ProductPaper(const Program& program);

// Every product, those of `paper` ("A4", "US-Letter") before the others; the last choice first
// of all, then the paper's default.
std::vector<const LabelProduct*> ProductsToOffer(const std::vector<LabelProduct>& products, const std::string& paper,
                                                 const std::string& lastChoice);

// The product named `chosen` ("Avery 5160"), else the default of `paper` ("" the host's);
// nullptr when neither is known.
const LabelProduct* ChosenLabelProduct(const std::vector<LabelProduct>& products, const std::string& chosen,
                                       const std::string& paper = "");

// The print queue's media for the chosen label sheet ("Letter" for Avery 5160 whatever the
// program's paper).
std::string LabelSheetMedia(const Program& program);

// The product from a pick list, then the first label to use; false on Esc. `choice` holds the
// last choice when called and the new one after.
bool ChooseLabelProduct(Program& program, LabelPageChoice& choice);
// The envelope size from a pick list; false on Esc.
bool ChooseEnvelope(Program& program, LabelPageChoice& choice);

// vocatix.ini: "label=Avery 5160" and "envelope=EnvDL" lines; a missing file chooses nothing.
void ReadLabelPageChoice(Program& program, LabelPageChoice& choice);
// Written whole through a renamed file; "" when done, else why not.
std::string WriteLabelPageChoice(Program& program, const LabelPageChoice& choice);

}  // namespace vx
