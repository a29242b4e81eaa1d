#include "print/labels_and_envelopes.h"

#include <cstdlib>
#include <optional>

#include "host/text_file.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "print/label_choice.h"
#include "print/print_control.h"
#include "print/print_help.h"
#include "printers/envelope_pages.h"
#include "printers/label_sheets.h"
#include "printers/page_renderer.h"
#include "screen/form.h"
#include "screen/menu.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr const char* kAddressFile = "jobaddr.dat";
constexpr size_t kLineWidth = 31;
constexpr Rect kJobWindow{15, 7, 65, 18};

bool Blank(const std::string& text) { return TrimTrailingBlanks(text).empty(); }

// The name line of a label or envelope; nothing when there is no last name.
std::optional<std::string> NameLine(const EmployerRecord& r) {
  if (Blank(r.LastName)) return std::nullopt;
  std::string line;
  if (!Blank(r.Salutation)) line += r.Salutation + ". ";
  line += r.FirstName + " ";
  if (!Blank(r.MiddleInitial)) line += r.MiddleInitial + ". ";
  return line + r.LastName;
}

// The job's run: the option, the windows and what is open, cleaned up on every way out.
class LabelJob {
 public:
  explicit LabelJob(Program& program) : program_(program), screen_(program.screen()), window_(screen_) {}
  ~LabelJob() {
    window_.Close();
    if (listOpened_) CloseListAndBlocks(program_);
  }
  void Run();

 private:
  bool SelectPrintOption();
  bool ShowLabelAdvice();
  bool SelectLabelList();
  bool EditReturnAddress();
  bool PrintAlignmentSamples(PrinterChannel& channel);
  bool PrintPageSample(const std::string& label, const EmployerRecord& r);
  bool ChoosePages();
  void Print(PrinterChannel& channel, int returnLabels);
  void PutLabel(PrinterChannel& channel, const std::string& form);
  void PutAddressLabel(PrinterChannel& channel, const EmployerRecord& r);
  void PutEnvelope(PrinterChannel& channel, const EmployerRecord& r);
  void PrintEmployer(PrinterChannel& channel, const EmployerRecord& r);
  void HandOverPages(PrinterChannel& channel);
  void ReportCutLabels();
  void ReportNoAddress(bool leftOut);

  Program& program_;
  Screen& screen_;
  JobWindow window_;
  LabelOption option_ = LabelOption::ReturnLabels;
  ReturnAddress address_;
  bool listOpened_ = false;
  // On a page port: what the sheets and envelope pages are made of at the job's end.
  std::vector<std::vector<std::string>> labels_;
  std::vector<EnvelopeText> envelopes_;
  size_t cutLabels_ = 0;
  size_t noAddress_ = 0;       // employers of the run with both address lines blank
  bool outlineCells_ = false;  // the alignment sample's sheet
  std::string device_;         // the port printing the job ("lpt1")
};

// The lines of a printed form, without the blank lines that pad it to its height.
std::vector<std::string> FormLines(const std::string& form) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < form.size();) {
    size_t end = form.find("\r\n", at);
    if (end == std::string::npos) end = form.size();
    lines.push_back(form.substr(at, end - at));
    at = end + 2;
  }
  while (!lines.empty() && Blank(lines.back())) lines.pop_back();
  return lines;
}

// An address label's lines on a sheet or an envelope page: as printed, without the empty
// company line a pin-feed label keeps (its lines are counted; a page's are not).
std::vector<std::string> AddressLines(const EmployerRecord& r) {
  std::vector<std::string> lines = FormLines(AddressLabel(r));
  const size_t company = (NameLine(r) ? 1 : 0) + (Blank(r.Title) ? 0 : 1);
  if (Blank(r.Company) && company < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(company));
  return lines;
}

const EnvelopeSize& ChosenEnvelope(const std::string& media, const std::string& paper) {
  for (const EnvelopeSize& size : EnvelopeSizes())
    if (media == size.media) return size;
  return DefaultEnvelope(PaperNamed(paper).name);
}

void LabelJob::PutLabel(PrinterChannel& channel, const std::string& form) {
  if (channel.TakesPages())
    labels_.push_back(FormLines(form));
  else
    channel.Write(form);
}

void LabelJob::PutAddressLabel(PrinterChannel& channel, const EmployerRecord& r) {
  if (channel.TakesPages())
    labels_.push_back(AddressLines(r));
  else
    channel.Write(AddressLabel(r));
}

void LabelJob::PutEnvelope(PrinterChannel& channel, const EmployerRecord& r) {
  if (channel.TakesPages())
    envelopes_.push_back({FormLines(ReturnLabel(address_)), AddressLines(r)});
  else
    channel.Write(Envelope(address_, r));
}

// A page port gets the labels on sheets of the chosen product, the envelopes one a page.
void LabelJob::HandOverPages(PrinterChannel& channel) {
  if (!channel.TakesPages() || (labels_.empty() && envelopes_.empty())) return;
  if (option_ == LabelOption::Envelopes) {
    const EnvelopeSize& size = ChosenEnvelope(program_.labelPages.envelope, program_.printers.paper);
    channel.RenderPagesWith([this, &size](const std::string& path) { return RenderEnvelopes(envelopes_, size, path); },
                            size.media);
    return;
  }
  channel.RenderPagesWith(
      [this](const std::string& path) -> std::string {
        int skipped = 0;
        const std::vector<LabelProduct> products = ReadLabelProducts(LabelTemplateFolder(), skipped);
        const LabelProduct* product = ChosenLabelProduct(products, program_.labelPages.product, ProductPaper(program_));
        if (!product) return "no label sheet is known here (" + LabelTemplateFolder() + ")";
        const size_t start = program_.labelPages.startLabel;
        const LabelSheetResult result =
            RenderLabelSheets(labels_, {product, start > 0 ? start - 1 : 0, outlineCells_}, path);
        cutLabels_ = result.cutLabels;
        return result.failure;
      },
      LabelSheetMedia(program_));
}

// On a page port: the label sheet (and its first label) or the envelope, kept for next time.
bool LabelJob::ChoosePages() {
  LabelPageChoice& choice = program_.labelPages;
  ReadLabelPageChoice(program_, choice);
  const bool chosen =
      option_ == LabelOption::Envelopes ? ChooseEnvelope(program_, choice) : ChooseLabelProduct(program_, choice);
  screen_.ClearWindow();
  // A choice that cannot be kept is still used for this run.
  if (chosen) WriteLabelPageChoice(program_, choice);
  return chosen;
}

void LabelJob::ReportCutLabels() {
  if (cutLabels_ == 0) return;
  const std::string count = std::to_string(cutLabels_);
  ShowJobScreen(screen_,
                {{3, cutLabels_ == 1 ? "1 label did not fit its cell:" : count + " labels did not fit their cells:",
                  attr::kWhite},
                 {4, "their lines were cut at the cell's edge.", attr::kWhite},
                 {8, "Hit <Return> to continue", attr::kYellow}});
  while (program_.console.ReadKey() != key::kReturn) {
  }
}

// How many employers had no postal address: `leftOut` on a page port, else printed with a
// name alone; not recorded as mailed either way.
void LabelJob::ReportNoAddress(bool leftOut) {
  if (noAddress_ == 0) return;
  const bool one = noAddress_ == 1;
  const char* forms = option_ == LabelOption::Envelopes ? "envelope" : "label";
  const std::string whose = one ? std::string("its ") + forms : std::string("their ") + forms + "s";
  const std::string what = leftOut ? (one ? " was left out," : " were left out,") : " printed with a name alone,";
  ShowJobScreen(
      screen_,
      {{3,
        one ? "1 employer has no postal address:" : std::to_string(noAddress_) + " employers have no postal address:",
        attr::kWhite},
       {4, whose + what, attr::kWhite},
       {5, one ? "and it is not recorded as mailed." : "and they are not recorded as mailed.", attr::kWhite},
       {8, "Hit <Return> to continue", attr::kYellow}});
  while (program_.console.ReadKey() != key::kReturn) {
  }
}

bool LabelJob::SelectPrintOption() {
  ShowKeyHint(screen_, "Use arrow keys \x18\x19 or enter a number 1 thru 4");
  MenuChoice choice;
  {
    PullDownMenu menu(program_.console, 18, 8, 50, 11, " Select Print Option ", program_.colours.menu);
    menu.AddItem(2, "1 - Self-Addressed Return Labels", 1);
    menu.AddItem(4, "2 - Employers' Address Labels", 2);
    menu.AddItem(6, "3 - Combined Return and Mailing Labels", 3);
    menu.AddItem(8, "4 - Pin-Feed Envelopes (from Corvanta)", 4);
    menu.SetHighlight(1);
    choice = menu.Choose();
    menu.Remove();
  }
  ClearWithBackground(screen_);
  option_ = static_cast<LabelOption>(choice.key);
  return choice.chosen;
}

bool LabelJob::ShowLabelAdvice() {
  if (option_ == LabelOption::ReturnLabels) return true;
  ShowJobScreen(screen_, {{2, "Consult the  report that printed at the end, after you", attr::kLightCyan},
                          {3, "printed your letters.  When asked later, type the same", attr::kLightCyan},
                          {4, "parameters  (List, Search-Option, etc.)  so that  your", attr::kLightCyan},
                          {5, "labels match the letters one-to-one, provided no other", attr::kLightCyan},
                          {6, "changes have  been made.  \"Locked (Non-Printable)\"", attr::kLightCyan},
                          {7, "addresses will not print on labels or envelopes.", attr::kLightCyan},
                          {10, "Hit <Return> to Continue", attr::kYellow}});
  const bool go = WaitForReturnOrEsc(program_.console, WaitCursor::WhereItIs) == WaitResult::Return;
  screen_.ClearWindow();
  return go;
}

bool LabelJob::SelectLabelList() {
  if (option_ == LabelOption::ReturnLabels) return true;
  const char* title = option_ == LabelOption::Envelopes ? " To PRINT ENVELOPES for Employers on the List "
                                                        : " To PRINT LABELS for Employers on the List ";
  if (!GetSearchCriteria(program_, title, AddMode::NotOffered)) return false;
  listOpened_ = true;
  return program_.criteria.PrintableCount != 0;
}

bool LabelJob::EditReturnAddress() {
  if (option_ == LabelOption::AddressLabels) return true;
  address_ = ReadReturnAddress(program_);
  Form form(program_.console, Rect{6, 5, 74, 20}, program_.colours.entry, program_.formDoneKeys);
  const char* prompts[] = {"Address Line 1", "        Line 2", "        Line 3", "        Line 4", "        Line 5"};
  for (int i = 0; i < 5; ++i)
    form.AddText(FieldPlace{prompts[i], 2, 4 + i, 20, 4 + i}, std::string(kLineWidth, 'X'),
                 address_[static_cast<size_t>(i)]);
  screen_.WriteCentred(12, std::string("Use arrow keys \x18\x19") + " or <Return>", attr::kYellow);
  screen_.WriteCentred(13, "Press <F10> when done", attr::kYellow);
  form.Draw();
  const FormExit exit = form.Run();
  // Saved whichever way the screen was left; a failure is said, and the job goes on with the
  // address as typed.
  const std::string failure = WriteTextLines(program_.dos, kAddressFile, {address_.begin(), address_.end()});
  if (!failure.empty()) {
    MessageWindow window(screen_, kStandardMessageWindow);
    screen_.WriteCentred(5, "The return address could not be saved", attr::kWhite);
    screen_.WriteCentred(6, std::string("in ") + kAddressFile + ":", attr::kWhite);
    screen_.WriteCentred(8, failure, attr::kWhite);
    screen_.WriteCentred(11, "It is used as typed for this run.", attr::kLightCyan);
    screen_.WriteCentred(13, "Hit <Return> to continue", attr::kYellow);
    WaitForReturn(program_.console);
  }
  screen_.ClearWindow();
  return exit == FormExit::Done;
}

bool LabelJob::PrintAlignmentSamples(PrinterChannel& channel) {
  auto ask = [&] {
    ShowJobScreen(screen_, {{3, "Print sample to test alignment? (Y/N)", attr::kWhite},
                            {4, "(Type N for actual run when ready)", attr::kLightCyan}});
  };
  ask();
  while (true) {
    CursorToJobCorner(screen_);
    const uint8_t k = program_.console.ReadKey();
    if (k == key::kEsc) return false;
    if (k == 'N' || k == 'n') return true;
    if (k != 'Y' && k != 'y') continue;
    ReturnAddress label = address_;
    if (option_ == LabelOption::AddressLabels)
      for (int i = 0; i < 5; ++i)
        label[static_cast<size_t>(i)] = "This is  Line " + std::to_string(i + 1) + " of Sample-Label";
    EmployerRecord r;
    if (option_ == LabelOption::Envelopes) {
      r.Salutation = "Mr";
      r.FirstName = "John";
      r.MiddleInitial = "A";
      r.LastName = "Doe";
      r.Title = r.Company = r.Address1 = r.Address2 = "Sample Address: Alignment Test";
    }
    if (!channel.TakesPages()) {
      channel.Write(option_ == LabelOption::Envelopes ? Envelope(address_, r) : ReturnLabel(label));
    } else {
      if (!PrintPageSample(ReturnLabel(label), r)) return false;
      ask();
    }
    screen_.WriteCentred(3, "Print another sample to test alignment? (Y/N)", attr::kWhite);
  }
}

// On a page port each sample is a job of its own, finished before the next question, so that
// the user can look at it (or take it from the printer) first: a whole sheet with its cells
// outlined and the label in the first cell to use, or one envelope. False when it failed (said).
bool LabelJob::PrintPageSample(const std::string& label, const EmployerRecord& r) {
  PrinterChannel sample;
  if (OpenPrinterChannel(program_, sample, device_, "sample")) {
    if (option_ == LabelOption::Envelopes)
      envelopes_ = {{FormLines(ReturnLabel(address_)), AddressLines(r)}};
    else
      labels_ = {FormLines(label)};
    outlineCells_ = true;
    HandOverPages(sample);
    ClosePrinterChannel(program_, sample);
    labels_.clear();
    envelopes_.clear();
    outlineCells_ = false;
  }
  if (!sample.Failed()) return true;
  window_.Show(kJobWindow);  // the failure needs more rows than the samples window has
  ReportPrintFailure(program_, sample);
  return false;
}

void LabelJob::Print(PrinterChannel& channel, int returnLabels) {
  WalkResult walk;
  if (option_ == LabelOption::ReturnLabels) {
    bool going = true;
    for (int label = 1; label <= returnLabels && going && !channel.Failed(); ++label) {
      if (program_.console.KeyPressed()) {
        channel.Flush();
        if (CheckSuspend(program_))
          ShowPrinting(program_);
        else
          going = false;
      }
      PutLabel(channel, ReturnLabel(address_));
    }
  } else {
    walk = PrintWalk(
        program_, channel,
        [&](const EmployerRecord& r) {
          PrintEmployer(channel, r);
          return true;
        },
        true);
  }
  const bool pages = channel.TakesPages();
  HandOverPages(channel);
  ClosePrinterChannel(program_, channel);
  ReportWalkFailure(program_, channel, walk);
  if (channel.Failed()) return;
  ReportCutLabels();
  ReportNoAddress(pages);
}

// One selected employer's labels or envelope. An employer without a postal address is left
// off a page port's sheets and envelopes (a name alone reaches nobody); a raw port's stream
// keeps it, as labels follow the letters one for one there. Neither counts as mailed.
void LabelJob::PrintEmployer(PrinterChannel& channel, const EmployerRecord& r) {
  const bool addressed = HasPostalAddress(r);
  if (!addressed) ++noAddress_;
  if (!addressed && channel.TakesPages()) return;
  if (option_ == LabelOption::Combined) PutLabel(channel, ReturnLabel(address_));
  if (option_ == LabelOption::Envelopes)
    PutEnvelope(channel, r);
  else
    PutAddressLabel(channel, r);
  if (addressed && !channel.Failed())
    channel.Record(MailingNow(program_, channel, r, option_ == LabelOption::Envelopes ? "envelope" : "label"));
}

void LabelJob::Run() {
  screen_.SetCursorShape(CursorShape::Hidden);
  if (!SelectPrintOption()) return;
  window_.Show(Rect{7, 7, 73, 19});
  if (!ShowLabelAdvice()) return;
  window_.Close();
  if (!SelectLabelList()) return;
  window_.Show(Rect{4, 5, 75, 21}, " Enter Return Address ");
  if (!EditReturnAddress()) return;
  window_.Show(kJobWindow);
  screen_.SetCursorShape(CursorShape::Hidden);
  if (!ConfirmPrinterReady(program_)) return;
  device_ = FindPrinter(program_);
  if (device_.empty()) {
    ReportNoPrinter(program_);
    return;
  }
  PrinterChannel channel;
  const char* what = option_ == LabelOption::Envelopes ? "envelopes" : "labels";
  if (!OpenPrinterChannel(program_, channel, device_, what)) {
    ReportPrintFailure(program_, channel);
    return;
  }
  if (channel.TakesPages() && !ChoosePages()) {
    ClosePrinterChannel(program_, channel);
    return;
  }
  window_.Show(Rect{15, 9, 65, 16});
  screen_.SetCursorShape(CursorShape::Hidden);
  if (!PrintAlignmentSamples(channel)) {  // samples only: the job ends with them
    ClosePrinterChannel(program_, channel);
    if (!channel.Failed()) return;
    window_.Show(kJobWindow);  // the failure needs more rows than the samples window has
    ReportPrintFailure(program_, channel);
    return;
  }
  int returnLabels = 0;
  if (option_ == LabelOption::ReturnLabels) {
    window_.Show(Rect{15, 10, 65, 16});
    screen_.ClearWindow();
    const PromptResult typed = RunPrompt(program_.console, 17, 13, "Enter Number of Return Labels to Print ", "9999", 4,
                                         "", program_.colours.entry);
    // Esc is no return labels, whatever was typed before it.
    if (typed.accepted) returnLabels = std::atoi(TrimTrailingBlanks(typed.value).c_str());
  }
  window_.Show(kJobWindow);
  screen_.SetCursorShape(CursorShape::Hidden);
  ShowPrinting(program_);
  Print(channel, returnLabels);
}

}  // namespace

std::string ReturnLabel(const ReturnAddress& address) {
  std::string label;
  for (const std::string& line : address) label += line + "\r\n";
  return label + "\r\n";
}

std::string AddressLabel(const EmployerRecord& r) {
  std::string label;
  int missing = 0;
  if (const auto name = NameLine(r))
    label += *name + "\r\n";
  else
    ++missing;
  if (!Blank(r.Title))
    label += r.Title + "\r\n";
  else
    ++missing;
  for (const std::string* line : {&r.Company, &r.Address1, &r.Address2}) label += *line + "\r\n";
  label += "\r\n";
  for (int i = 0; i < missing; ++i) label += "\r\n";
  return label;
}

std::string Envelope(const ReturnAddress& address, const EmployerRecord& r) {
  const std::string indent(37, ' ');
  std::string envelope;
  for (const std::string& line : address) envelope += " " + line + "\r\n";
  envelope += "\r\n\r\n\r\n\r\n";
  const auto name = NameLine(r);
  envelope += (name ? indent + *name : std::string()) + "\r\n";
  envelope += (Blank(r.Title) ? std::string() : indent + r.Title) + "\r\n";
  for (const std::string* line : {&r.Company, &r.Address1, &r.Address2}) envelope += indent + *line + "\r\n";
  for (int i = 0; i < 28; ++i) envelope += "\r\n";
  return envelope;
}

ReturnAddress ReadReturnAddress(Program& program) {
  ReturnAddress address;
  if (const auto lines = ReadTextLines(program.dos, kAddressFile))
    for (size_t i = 0; i < address.size() && i < lines->size(); ++i) address[i] = (*lines)[i].substr(0, kLineWidth);
  return address;
}

void PrintLabelsAndEnvelopes(Program& program) {
  const HelpScope help(program, LabelsHelp());
  LabelJob(program).Run();
}

}  // namespace vx
