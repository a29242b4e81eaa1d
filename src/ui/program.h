// The program context: everything the original kept in globals, held in one object and
// passed by reference to every operation, so that operations can run side by side in tests
// with fake devices injected.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "employer/mailing_summary.h"
#include "employer/search_criteria.h"
#include "host/clock.h"
#include "host/dos.h"
#include "printers/printer_ports.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "store/engine.h"

namespace vx {

struct Program;

// An operation started from the main menu (items 1 to 6). It returns when it is done,
// whatever its outcome.
using Operation = std::function<void(Program&)>;

struct Colours {
  MenuColours menu;
  PickColours pick;
  PickColours directory;
  EntryColours entry;
};

// Labels and envelopes on a page port (pdf:, cups:): what the user chose in item 5.
struct LabelPageChoice {
  std::string product;    // "Avery 5160"; "" for the default of the host's paper
  size_t startLabel = 1;  // the first cell to use on the first sheet, from 1
  std::string envelope;   // the envelope's media name ("EnvDL"); "" for the default
};

struct Program {
  Program(Console& console, Dos& dos, Clock& clock, size_t freeMemory = Engine::kDefaultFreeMemory)
      : console(console), dos(dos), clock(clock), engine(dos, freeMemory) {}

  Console& console;
  Dos& dos;
  Clock& clock;
  Engine engine;
  PrinterPorts printers;  // LPT1-LPT3; none until main (or a test) sets them

  Colours colours;
  std::vector<KeyCode> formDoneKeys;  // keys that end a data-entry form as done (F10)
  SearchCriteria criteria;
  // The one open list, valid from a successful criteria screen until the operation that
  // obtained it closes it. A walk over it keeps its own position and working record (a list
  // cursor, lists/list_cursor.h).
  FileBlock* listBlock = nullptr;
  int32_t ReferenceNumber = 0;
  std::string letterDirectory;  // remembered letter directory, with a trailing "/"
  int mainMenuChoice = 1;
  LabelPageChoice labelPages;
  // The criteria of the last search of this run, for F5 on the criteria screen.
  std::optional<SearchCriteria> lastSearch;
  // Each employer's mailings in short (mailings.csv read once a run, then only what is new).
  MailingSummary mailings;

  // Main-menu items 1 to 6 (index 0 is item 1). An empty slot returns to the menu at once.
  std::array<Operation, 6> operations;

  // The installed shipped list, copied into a directory that has none; "" for none.
  std::string dataFolder;
  // Where PRINTME.DOC is installed, when the program's directory has none.
  std::string manualFolder;

  // Set when the program ends on its closing screen, which stays on the terminal.
  bool leaveScreenBehind = false;

  Screen& screen() { return console.screen(); }
};

}  // namespace vx
