/*
 * Runs the printer set-up screen. A loop redraws the window and sends D and P to pick lists. Their
 * choices go to KeepPrinterDestination and KeepPaper, and any reason those give for not keeping a
 * choice becomes the note shown under the choices. A destination is a kind prefix such as "pdf:"
 * or "cups:", followed by a queue name or by a folder or file typed in a prompt. Names are UTF-8
 * for the system and code page 437 for the screen; a typed name is converted back only when it was
 * edited. The file also writes the ready prompt's printer rows and reads its keys.
 */
#include "print/printer_setup.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/cp437.h"
#include "print/print_control.h"
#include "print/print_help.h"
#include "print/shortened_path.h"
#include "printers/cups_port.h"
#include "printers/page_renderer.h"
#include "screen/pick_list.h"
#include "screen/prompt.h"
#include "ui/conventions.h"
#include "ui/printer_choice.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr Rect kSetupWindow{8, 6, 72, 19};
// The note row also holds the folder or file prompt. AskPlace blanks it first and places the
// prompt at the same height inside the window.
constexpr int kNoteRow = 8;
// This is the longest folder or file that RunPrompt accepts.
constexpr int kLongestPlace = 60;  // a folder or file as typed
// Offered when LPT1 is not already a PDF destination. Both PDF kinds use it.
constexpr const char* kDefaultFolder = "PRINTOUT";
// Offered for the file entry when LPT1 is neither a file nor a printer device.
constexpr const char* kDefaultFile = "PRINTOUT.PRN";

// A folder, file or queue name (UTF-8, as the system has it) in the screen's characters.
std::string Shown(const std::string& place) {
  // The count of unmappable characters is not used. If the conversion gives nothing, the UTF-8
  // text is shown as it is.
  size_t unmapped = 0;
  return Utf8ToCp437(place, unmapped).value_or(place);
}

// Text around a place shown whole when it fits in `width`, else with the place shortened.
std::string AroundPlace(const std::string& before, const std::string& place, const std::string& after, size_t width) {
  const size_t fixed = before.size() + after.size();
  // The place gets the width left after the fixed text, but never less than 4 columns. Example:
  // "Into the file " is 14 characters, so at width 40 the place gets 26 columns. At width 16 it
  // gets 4, and the whole line is wider than 16.
  return before + ShortenedPath(Shown(place), width > fixed + 4 ? width - fixed : 4) + after;
}

// The paper as people name it: "A4", "Letter".
std::string PaperLabel(const std::string& name) {
  std::string label = name;
  // A digit in second place marks a series size, which is uppercased whole: "a4" becomes "A4". Any
  // other name gets only its first letter raised: "letter" becomes "Letter".
  const bool series = label.size() >= 2 && label[1] >= '0' && label[1] <= '9';  // a4, b5
  for (size_t i = 0; i < label.size(); ++i)
    if (i == 0 || series) label[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[i])));
  return label;
}

// "A4 (210 x 297 mm)", "Letter (8.5 x 11 in)".
std::string PaperText(const PaperSize& paper) {
  char size[48];
  // Width and height are in points, 72 to the inch. A4 at 595 x 842 gives 209.9 and 297.0, printed
  // as "210 x 297 mm". Letter at 612 x 792 gives "8.5 x 11 in" through %g.
  if (paper.name.size() >= 2 && paper.name[1] >= '0' && paper.name[1] <= '9')
    std::snprintf(size, sizeof size, " (%.0f x %.0f mm)", paper.width / 72 * 25.4, paper.height / 72 * 25.4);
  else
    std::snprintf(size, sizeof size, " (%g x %g in)", paper.width / 72, paper.height / 72);
  return PaperLabel(paper.name) + size;
}

// One entry of the destination list: the text shown and the destination it stands for
// ("pdf:" and "file:" wait for their folder or file).
struct DestinationEntry {
  std::string text;
  // A destination ending in ':' still needs a folder or file appended. Queue entries carry their
  // full name.
  std::string destination;
};

std::vector<DestinationEntry> DestinationEntries() {
  // The two PDF entries come first and the file entry always last. Queue entries fill the middle,
  // so their numbers depend on the server's list.
  std::vector<DestinationEntry> entries{{" PDF files in a folder", "pdf:"},
                                        {" A PDF for each letter in a folder", "pdfeach:"}};
  // With no server answering, CupsQueues gives no queues and the list has three entries.
  for (const CupsQueue& queue : CupsQueues())
    entries.push_back(
        {" The print queue " + Shown(queue.name) + (queue.isDefault ? " (the default)" : ""), "cups:" + queue.name});
  entries.push_back({" A file (or a printer's device)", "file:"});
  return entries;
}

// The entry of the list LPT1 stands at now (1 when none).
int CurrentEntry(const std::vector<DestinationEntry>& entries, const PrinterPort* port) {
  if (!port) return 1;
  std::string current;
  switch (port->Kind()) {
    case PortKind::PdfFolder:
      current = "pdf:";
      break;
    case PortKind::PdfEach:
      current = "pdfeach:";
      break;
    // The default queue has an empty Place. That gives "cups:", which no queue entry carries, so
    // the search below ends at entry 1.
    case PortKind::Queue:
      current = "cups:" + port->Place();
      break;
    case PortKind::File:
    // A printer device shares the file entry, and AskPlace offers its device path.
    case PortKind::Printer:
      current = "file:";
      break;
    case PortKind::Folder:
      // Printer files in a folder have no entry of their own.
      return 1;
  }
  // Pick-list entries are numbered from 1, hence the +1.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].destination == current) return static_cast<int>(i) + 1;
  return 1;
}

class PrinterSetup {
 public:
  explicit PrinterSetup(Program& program) : program_(program), screen_(program.screen()) {}
  void Run();

 private:
  void Draw();
  void ChooseDestination();
  void ChoosePaper();
  // The folder or file of a `kind` destination ("pdf:"), typed; nothing on Esc or when empty.
  std::optional<std::string> AskPlace(const std::string& kind);
  // After a choice: why it was not kept for the next start, if it was not.
  void Kept(const std::string& why) { note_ = why.empty() ? "" : "For this run only: " + why; }
  // Draw shows this whenever `note_` is empty.
  std::string KeptNote() const;

  Program& program_;
  Screen& screen_;
  // Set only by Kept after a choice. It then stays on screen for later redraws until the next
  // choice.
  std::string note_;
};

void PrinterSetup::Draw() {
  screen_.ClearWindow();
  // Four columns less than the window's inside. Both the destination and the note are cut to this
  // width.
  const size_t width = static_cast<size_t>(screen_.Inside().Width() - 4);
  screen_.WriteAt(3, 2, "Printouts go to:", attr::kWhite);
  // Index 0 is LPT1, the only port the set-up changes. DestinationText handles a null port.
  screen_.WriteAt(5, 3, DestinationText(program_.printers.port[0].get()).substr(0, width), attr::kLightCyan);
  screen_.WriteAt(3, 5, "Paper of PDF files and print queues:", attr::kWhite);
  const std::string paper = PaperText(PaperNamed(program_.printers.paper));
  // An empty paper name means the host's own paper, so it is marked as such.
  screen_.WriteAt(5, 6, program_.printers.paper.empty() ? paper + ", this computer's own" : paper, attr::kLightCyan);
  screen_.WriteCentred(kNoteRow, note_.empty() ? KeptNote() : note_.substr(0, width), attr::kLightCyan);
  screen_.WriteCentred(10, "Hit <D> to choose where printouts go, <P> the paper,", attr::kYellow);
  screen_.WriteCentred(11, "or <Esc> to return to printing.", attr::kYellow);
  CursorToJobCorner(screen_);
}

// What becomes of a choice at the next start.
std::string PrinterSetup::KeptNote() const {
  // Names are checked in a fixed order, so with both set the note reads "VOCATIX_LPT1 and
  // PAPERSIZE decide". A name listed twice in `set` would appear twice.
  const std::vector<std::string>& set = program_.printers.setByEnvironment;
  std::string names;
  for (const char* name : {"VOCATIX_LPT1", "PAPERSIZE"})
    for (const std::string& variable : set)
      if (variable == name) names += (names.empty() ? "" : " and ") + variable;
  if (names.empty()) return "A choice is kept for the next start as well.";
  // The verb agrees with the count: " and " appears only when both variables are named.
  return "At the next start " + names + (names.find(" and ") == std::string::npos ? " decides" : " decide") + " again.";
}

std::optional<std::string> PrinterSetup::AskPlace(const std::string& kind) {
  const PrinterPort* port = program_.printers.port[0].get();
  // The current place is offered only when LPT1 is already that kind of destination. A printer
  // device counts as a file.
  const bool sameKind =
      port && ((kind == "pdf:" && port->Kind() == PortKind::PdfFolder) ||
               (kind == "pdfeach:" && port->Kind() == PortKind::PdfEach) ||
               (kind == "file:" && (port->Kind() == PortKind::File || port->Kind() == PortKind::Printer)));
  const std::string current = sameKind ? port->Place() : kind == "file:" ? kDefaultFile : kDefaultFolder;
  const std::string initial = Shown(current);
  // The prompt goes on the note row, so that row is blanked first.
  screen_.WriteCentred(kNoteRow, std::string(static_cast<size_t>(screen_.Inside().Width()), ' '), attr::kWhite);
  const Rect inside = screen_.Inside();
  const PromptResult typed = RunPrompt(program_.console, inside.left + 2, inside.top + kNoteRow - 1,
                                       kind == "file:" ? "File: " : "Folder: ", "X", kLongestPlace, initial,
                                       program_.colours.entry, inside.Width() - 12);
  // Esc or an empty answer gives nothing, and ChooseDestination then drops the whole choice.
  if (!typed.accepted || typed.value.empty()) return std::nullopt;
  // Taken as it stood unless it was changed: a name with characters the screen lacks stays whole.
  return typed.value == initial ? current : Cp437ToUtf8(typed.value);
}

void PrinterSetup::ChooseDestination() {
  // Rebuilt on each D, so the queue entries follow the server as it is now.
  const std::vector<DestinationEntry> entries = DestinationEntries();
  PickListLayout list;
  list.left = 16;
  list.top = 10;  // under the destination, over the rest
  list.right = 64;
  list.maxBottom = 23;
  list.header = " Print to ";
  list.count = static_cast<int>(entries.size());
  list.itemText = [&](int entry) { return entries[static_cast<size_t>(entry - 1)].text; };
  // The list opens on LPT1's current entry.
  list.start = CurrentEntry(entries, program_.printers.port[0].get());
  const PickResult picked = RunPickList(program_.console, list, program_.colours.pick);
  // Any end other than Return on an entry leaves LPT1 and the note as they were.
  if (picked.endKey != key::kReturn || picked.entry < 1) return;
  std::string destination = entries[static_cast<size_t>(picked.entry - 1)].destination;
  // Every entry has a non-empty destination, so back() is valid. "pdf:" plus a typed
  // "/home/jo/out" becomes "pdf:/home/jo/out". A "cups:office" entry is taken unchanged.
  if (destination.back() == ':') {  // a folder or file to name
    const auto place = AskPlace(destination);
    if (!place) return;
    destination += *place;
  }
  // An empty reason means the choice is kept for the next start, and the note is cleared.
  Kept(KeepPrinterDestination(program_, destination));
}

void PrinterSetup::ChoosePaper() {
  struct Paper {
    std::string name;  // "" the host's
    std::string text;
  };
  // The first entry has the empty name that stands for the host's paper. Its text shows what that
  // paper is.
  std::vector<Paper> papers{{"", " This computer's own: " + PaperText(HostPaper())}};
  for (const char* name : {"letter", "a4", "legal", "a5"})
    if (const PaperSize paper = PaperNamed(name); paper.name == name) papers.push_back({name, " " + PaperText(paper)});
  PickListLayout list;
  list.left = 16;
  list.top = 13;  // under the paper
  list.right = 64;
  list.maxBottom = 22;
  list.header = " Paper ";
  list.count = static_cast<int>(papers.size());
  list.itemText = [&](int entry) { return papers[static_cast<size_t>(entry - 1)].text; };
  // When no entry matches the current paper, `start` keeps the value PickListLayout gave it.
  for (size_t i = 0; i < papers.size(); ++i)
    if (papers[i].name == program_.printers.paper) list.start = static_cast<int>(i) + 1;
  const PickResult picked = RunPickList(program_.console, list, program_.colours.pick);
  if (picked.endKey != key::kReturn || picked.entry < 1) return;
  Kept(KeepPaper(program_, papers[static_cast<size_t>(picked.entry - 1)].name));
}

void PrinterSetup::Run() {
  // Held for the whole of Run, so that F1 and Ctrl-G show the set-up's page and not the ready
  // prompt's.
  const HelpScope help(program_, PrinterSetupHelp());
  MessageWindow window(screen_, kSetupWindow, " Printer Set-up ");
  while (true) {
    // Redrawn after every key, so a choice or note just made shows at once.
    Draw();
    const KeyCode k = program_.console.ReadKeyCode();
    if (k == key::kEsc) return;
    // Extended keys are dropped before the letter tests, so their codes never count as D or P.
    if (IsExtended(k)) continue;
    if (k == 'D' || k == 'd') ChooseDestination();
    if (k == 'P' || k == 'p') ChoosePaper();
  }
}

}  // namespace

// Every kind except Printer returns inside the switch. A Printer without a place falls back to the
// port's own Describe text.
std::string DestinationText(const PrinterPort* port) {
  if (!port) return "No printer";
  const std::string place = Shown(port->Place());
  switch (port->Kind()) {
    case PortKind::PdfFolder:
      return "PDF files in the folder " + place;
    case PortKind::PdfEach:
      return "A PDF for each letter in the folder " + place;
    case PortKind::Folder:
      return "Printer files in the folder " + place;
    case PortKind::File:
      return "The file " + place;
    case PortKind::Queue:
      return place.empty() ? "The default print queue" : "The print queue " + place;
    case PortKind::Printer:
      break;
  }
  return place.empty() ? port->Describe() : "The printer " + place;
}

void SetUpPrinter(Program& program) { PrinterSetup(program).Run(); }

// Unlike the set-up, which looks only at LPT1, this uses the first port that is set.
void ShowPrinterRows(Program& program) {
  Screen& screen = program.screen();
  // Two columns less than the inside. AroundPlace fits each line to this width.
  const size_t width = static_cast<size_t>(screen.Inside().Width() - 2);
  const PrinterPort* port = nullptr;
  for (const auto& each : program.printers.port)
    if (!port && each) port = each.get();
  std::string where;
  if (port) {
    const std::string place = port->Place();
    switch (port->Kind()) {
      case PortKind::PdfFolder:
        where = AroundPlace("A PDF file into ", place, "/", width);
        break;
      case PortKind::PdfEach:
        where = AroundPlace("A PDF for each letter into ", place, "/", width);
        break;
      case PortKind::Folder:
        where = AroundPlace("A printer file into ", place, "/", width);
        break;
      case PortKind::File:
        where = AroundPlace("Into the file ", place, "", width);
        break;
      case PortKind::Queue:
        where = place.empty() ? "To the default print queue" : AroundPlace("To the print queue ", place, "", width);
        break;
      // A printer device gets no text, so row 1 is left as it is.
      case PortKind::Printer:
        break;
    }
  }
  // Row 1 is written only when there is something to say. The key line on row 10 is always
  // written.
  if (!where.empty()) screen.WriteCentred(1, where, attr::kLightCyan);
  screen.WriteCentred(10, "Hit <S> to choose the printer and paper.", attr::kLightCyan);
  CursorToJobCorner(screen);
}

ReadyKey ReadReadyKey(Console& console, bool preview) {
  while (true) {
    const KeyCode k = console.ReadKeyCode();
    // An extended key is reduced to its scan code here, so Return and Esc compare as single bytes.
    // S and P are compared against the whole key code below.
    const uint8_t byte = IsExtended(k) ? ScanCode(k) : static_cast<uint8_t>(k);
    if (byte == key::kReturn) return ReadyKey::Print;
    if (byte == key::kEsc) return ReadyKey::Back;
    if (k == 'S' || k == 's') return ReadyKey::SetUp;
    if (preview && (k == 'P' || k == 'p')) return ReadyKey::Preview;
  }
}

}  // namespace vx
