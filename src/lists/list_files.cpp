#include "lists/list_files.h"

#include <string>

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

bool OpenShippedList(Program& program) {
  Screen& screen = program.screen();
  bool writable = false, present = false;
  WaitResult key = WaitResult::Return;
  do {
    writable = ProbeDisk(program, key);
    present = false;
    if (writable) {
      present = ListFileExists(program, "jobfile1.dat");
      if (!present) {
        screen.ClearWindow();
        screen.WriteCentred(5, "The Corvanta Address List file", attr::kWhite);
        screen.WriteCentred(6, "was not found.  If you are running on a", attr::kWhite);
        screen.WriteCentred(7, "floppy disk, remove the program disk and", attr::kWhite);
        screen.WriteCentred(8, "insert the address disk.", attr::kWhite);
        screen.WriteCentred(10, "Hit <Return> to try again,", attr::kYellow);
        screen.WriteCentred(11, "or <Esc> to return to the Main Menu.", attr::kYellow);
        key = WaitForReturnOrEsc(program.console);
      }
    }
  } while ((!writable || !present) && key != WaitResult::Esc);
  if (!writable || !present) return false;
  return OpenList(program, ListKind::Shipped);
}

bool OpenAdditionalList(Program& program) {
  Screen& screen = program.screen();
  bool writable = false, present = false;
  WaitResult key = WaitResult::Return;
  do {
    writable = ProbeDisk(program, key);
    present = false;
    if (writable) {
      present = ListFileExists(program, "jobfile2.dat");
      if (!present) {
        screen.ClearWindow();
        screen.WriteCentred(5, "The Additional Address List file was", attr::kWhite);
        screen.WriteCentred(6, "not found.  If you are running on a", attr::kWhite);
        screen.WriteCentred(7, "floppy disk, remove the program disk", attr::kWhite);
        screen.WriteCentred(8, "and insert the address disk.", attr::kWhite);
        screen.WriteCentred(10, "Hit <Return> to try again,", attr::kYellow);
        screen.WriteCentred(11, "<F10> to create a new file,", attr::kYellow);
        screen.WriteCentred(12, "or <Esc> to return to the menu.", attr::kYellow);
        key = WaitForReturnEscOrF10(program.console);
      }
    }
  } while ((!writable || !present) && key == WaitResult::Return);
  if (writable && !present && key == WaitResult::F10) {
    CreateAdditionalList(program);
    present = true;
    program.criteria.Mode = 2;
  }
  if (!writable || !present) return false;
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
