#include "lists/list_files.h"

#include <string>
#include <vector>

#include "app/conventions.h"
#include "app/program.h"
#include "store/errors.h"

namespace vx {
namespace {

enum class ListKind { Shipped, Additional };

// Creates and deletes "a.a"; on failure shows the write-protect message. Returns whether the
// disk is writable; `key` receives the key that ended the message.
bool ProbeDisk(Program& program, WaitResult& key) {
  const auto probe = program.dos.Create("a.a");
  if (probe.ok()) {
    program.dos.Close(probe.value);
    program.dos.Delete("a.a");
    return true;
  }
  Screen& screen = program.screen();
  screen.ClearWindow();
  screen.WriteCentred(5, "ERROR!! Disk is Write-Protected.", attr::kWhite);
  screen.WriteCentred(7, "Please remove write-protect tab.", attr::kWhite);
  screen.WriteCentred(10, "Hit <Return> to try again,", attr::kYellow);
  screen.WriteCentred(12, "or <Esc> to return to the Main Menu.", attr::kYellow);
  key = WaitForReturnOrEsc(program.console);
  return false;
}

bool ListFileExists(Program& program, const char* name) {
  const auto attrs = program.dos.GetAttributes(name);
  return attrs.ok() && !attrs.value.directory;
}

// The list's files could not be opened (damaged, or left in use by a crash): say so, and how
// to repair it, instead of carrying on with an empty selection.
bool ReportOpenFailure(Program& program, ListKind kind) {
  const uint16_t error = program.engine.EngineError;
  const char* block = kind == ListKind::Shipped ? "jobfile1" : "jobfile2";
  Screen& screen = program.screen();
  screen.ClearWindow();
  screen.WriteCentred(3, kind == ListKind::Shipped ? "The Corvanta Address List could not be opened."
                                                   : "The Additional Address List could not be opened.",
                      attr::kWhite);
  screen.WriteCentred(5, "Error " + std::to_string(error) + ":", attr::kWhite);
  screen.WriteCentred(6, EngineErrorMeaning(error), attr::kWhite);
  screen.WriteCentred(8, "To repair the list, leave VOCATIX and type:", attr::kLightCyan);
  screen.WriteCentred(10, std::string("vocatix-lists repair ") + block, attr::kLightGreen);
  screen.WriteCentred(13, "Hit <Return> or <Esc> to return to the Main Menu.", attr::kYellow);
  WaitForReturnOrEsc(program.console);
  return false;
}

bool OpenList(Program& program, ListKind kind) {
  const char* block = kind == ListKind::Shipped ? "jobfile1" : "jobfile2";
  program.engine.OpenBlock(program.listBlock, block, false, kind == ListKind::Additional);
  if (!program.engine.EngineOk) {
    program.listBlock = nullptr;
    return ReportOpenFailure(program, kind);
  }
  return true;
}

}  // namespace

namespace {

// The not-found message of each list; the additional list also offers F10 to create it.
struct MissingMessage {
  const char* dataFile;
  std::vector<const char*> statement;  // window rows 5 on
  std::vector<const char*> keys;       // window rows 10 on
};

const MissingMessage kShippedMissing{"jobfile1.dat",
                                     {"The Corvanta Address List file", "was not found.  If you are running on a",
                                      "floppy disk, remove the program disk and", "insert the address disk."},
                                     {"Hit <Return> to try again,", "or <Esc> to return to the Main Menu."}};
const MissingMessage kAdditionalMissing{"jobfile2.dat",
                                        {"The Additional Address List file was", "not found.  If you are running on a",
                                         "floppy disk, remove the program disk", "and insert the address disk."},
                                        {"Hit <Return> to try again,", "<F10> to create a new file,",
                                         "or <Esc> to return to the menu."}};

// Probes the disk and looks for the list's data file until both are fine or the user ends the
// messages with another key than Return; the key that ended the last message is returned.
bool FindList(Program& program, ListKind kind, WaitResult& key) {
  const MissingMessage& missing = kind == ListKind::Shipped ? kShippedMissing : kAdditionalMissing;
  Screen& screen = program.screen();
  key = WaitResult::Return;
  while (true) {
    if (ProbeDisk(program, key)) {
      if (ListFileExists(program, missing.dataFile)) return true;
      screen.ClearWindow();
      for (size_t i = 0; i < missing.statement.size(); ++i)
        screen.WriteCentred(5 + static_cast<int>(i), missing.statement[i], attr::kWhite);
      for (size_t i = 0; i < missing.keys.size(); ++i)
        screen.WriteCentred(10 + static_cast<int>(i), missing.keys[i], attr::kYellow);
      key = kind == ListKind::Shipped ? WaitForReturnOrEsc(program.console) : WaitForReturnEscOrF10(program.console);
      if (key == WaitResult::F10) return false;  // missing, and to be created
    }
    if (key != WaitResult::Return) return false;
  }
}

}  // namespace

bool OpenShippedList(Program& program) {
  WaitResult key;
  if (!FindList(program, ListKind::Shipped, key)) return false;
  return OpenList(program, ListKind::Shipped);
}

bool OpenAdditionalList(Program& program) {
  WaitResult key;
  if (!FindList(program, ListKind::Additional, key)) {
    if (key != WaitResult::F10) return false;
    CreateAdditionalList(program);
    program.criteria.Mode = 2;
  }
  return OpenList(program, ListKind::Additional);
}

void CreateAdditionalList(Program& program) {
  program.engine.CreateBlock("jobfile2", kEmployerRecordSize, 1, {KeyDefinition{kCompanyKeyLength, true}});
}

void CloseList(Program& program) {
  program.engine.CloseBlock(program.listBlock);
  program.listBlock = nullptr;
}

}  // namespace vx
