#include "lists/list_files.h"

#include <string>
#include <vector>

#include "employer/employer_list.h"
#include "host/write_probe.h"
#include "ui/conventions.h"
#include "ui/list_failure.h"
#include "ui/program.h"

namespace vx {
namespace {

enum class ListKind { Shipped, Additional };

// Probes the disk (a file made and removed); on failure shows the write-protect message.
// Returns whether the disk is writable; `key` receives the key that ended the message.
bool ProbeDisk(Program& program, WaitResult& key) {
  if (ProbeWritable(program.dos)) return true;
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

const char* BlockOf(ListKind kind) { return kind == ListKind::Shipped ? "jobfile1" : "jobfile2"; }
const char* ListName(ListKind kind) {
  return kind == ListKind::Shipped ? "The Corvanta Address List" : "The Additional Address List";
}

std::string Employers(int32_t count) { return std::to_string(count) + (count == 1 ? " employer" : " employers"); }
const char* Were(int32_t count) { return count == 1 ? "was" : "were"; }

// The open undid a change that a crash or a kill had stopped part way (an import, an edit):
// what the user finds in the list is not what that change had begun to make of it.
void ShowUndone(Program& program, ListKind kind) {
  const Engine::Undone& undone = program.engine.LastUndone();
  MessageWindow window(program.screen(), kStandardMessageWindow);
  Screen& screen = program.screen();
  screen.ClearWindow();
  screen.WriteCentred(3, std::string(ListName(kind)) + " held an unfinished change.", attr::kWhite);
  screen.WriteCentred(5, "It was stopped part way (by a crash, or the program", attr::kWhite);
  screen.WriteCentred(6, "being ended), and it has been undone:", attr::kWhite);
  int row = 8;
  if (undone.appended > 0)
    screen.WriteCentred(row++, Employers(undone.appended) + " it had added " + Were(undone.appended) + " taken out;",
                        attr::kLightCyan);
  if (undone.restored > 0)
    screen.WriteCentred(
        row++, Employers(undone.restored) + " it had changed or removed " + Were(undone.restored) + " put back;",
        attr::kLightCyan);
  screen.WriteCentred(row, "the list is as it was before the change.", attr::kLightCyan);
  screen.WriteCentred(13, "Hit <Return> or <Esc> to go on.", attr::kYellow);
  WaitForReturnOrEsc(program.console);
}

// The list's files could not be opened (damaged, left in use by a crash, or not a list at
// all): say so, and what to do, instead of carrying on with an empty selection.
bool OpenList(Program& program, ListKind kind) {
  const ListHolder holder{program.dos, "VOCATIX"};
  const ListResult opened =
      OpenEmployerList(program.engine, program.listBlock, BlockOf(kind), false, kind == ListKind::Additional, &holder);
  if (opened.ok()) {
    if (program.engine.LastUndone().any) ShowUndone(program, kind);
    return true;
  }
  program.listBlock = nullptr;
  WriteListFailure(program.screen(), WithRefusal(ListFailure{std::string(ListName(kind)) + " could not be opened.",
                                                             opened.error, opened.notAList, BlockOf(kind)},
                                                 program.engine));
  WaitForReturnOrEsc(program.console);
  return false;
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
const MissingMessage kAdditionalMissing{
    "jobfile2.dat",
    {"The Additional Address List file was", "not found.  If you are running on a",
     "floppy disk, remove the program disk", "and insert the address disk."},
    {"Hit <Return> to try again,", "<F10> to create a new file,", "or <Esc> to return to the menu."}};

// Under the shipped list's not-found message: where it was looked for, and how to make one.
void ShowWhereAndHow(Program& program) {
  Screen& screen = program.screen();
  const size_t room = static_cast<size_t>(screen.Inside().Width()) - 2;
  std::string where = "It was looked for in " + program.dos.CurrentDirectory();
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  screen.WriteCentred(13, where, attr::kWhite);
  screen.WriteCentred(15, "To make one from a CSV file, leave VOCATIX and type:", attr::kLightCyan);
  screen.WriteCentred(16, "vocatix-lists import jobfile1 FILE.csv", attr::kLightGreen);
}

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
      if (kind == ListKind::Shipped) ShowWhereAndHow(program);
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
    if (key != WaitResult::F10 || !CreateAdditionalList(program)) return false;
    program.criteria.Mode = 2;
  }
  return OpenList(program, ListKind::Additional);
}

bool CreateAdditionalList(Program& program) {
  const ListResult created = CreateEmployerList(program.engine, "jobfile2", true);
  if (created.ok()) return true;
  WriteListFailure(program.screen(), WithRefusal(ListFailure{"The Additional Address List could not be created.",
                                                             created.error, false, "jobfile2"},
                                                 program.engine));
  WaitForReturnOrEsc(program.console);
  return false;
}

bool CloseList(Program& program) {
  if (!program.listBlock) return true;
  CloseEmployerList(program.engine, program.listBlock, program.dos);
  const uint16_t error = program.engine.EngineError;
  program.listBlock = nullptr;
  if (error == 0) return true;
  ReportListFailure(program,
                    ListFailure{"The list could not be closed properly.", error, false, ChosenListBlock(program)});
  return false;
}

bool CloseListAndBlocks(Program& program) {
  const bool closed = CloseList(program);
  program.engine.CloseAllBlocks();
  // A list that failed to close fails again here: it has been reported once.
  if (program.engine.EngineOk || !closed) return closed && program.engine.EngineOk;
  ReportListFailure(program, ListFailure{"A list could not be closed properly.", program.engine.EngineError, false,
                                         ChosenListBlock(program)});
  return false;
}

}  // namespace vx
