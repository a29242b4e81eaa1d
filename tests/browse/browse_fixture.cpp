/*
 * Implements the Browse fixture's helpers for testing main-menu item 1, ViewSearchAdd. SetUp sets
 * the colours and starts the program's engine, and the key helpers queue keystrokes for the list
 * and mode menus and the entry form. The run helpers either stop at the last key wait or run the
 * item to its end. Employers and Check read the list files outside the program, through a separate
 * engine or the list tool's checker, to see what was actually written.
 */
#include "browse_fixture.h"

#include "employer/employer_list.h"
#include "list_tool/check_repair/list_check.h"
#include "support/engine_start.h"
#include "ui/conventions.h"

namespace vx::test {

void Browse::SetUp() {
  // Colours and a started engine must be in place before ViewSearchAdd runs, since it uses both.
  SetUpColours(t.program);
  test::StartEngine(t.program.engine);
}

void Browse::AdditionalList(bool addRecords) {
  t.device.Type("\rA");                   // the list menu: Additional
  t.device.Type(addRecords ? "A" : "V");  // the mode menu
  // Only View mode is followed by F10, the key ShippedList uses to leave the criteria screen as it
  // opens.
  if (!addRecords) t.device.Press(key::kF10);
}

const Screen& Browse::WaitingScreen() {
  EXPECT_THROW(ViewSearchAdd(t.program), ScriptExhausted);
  return t.device.LastWaitScreen();
}

void Browse::RunToEnd() {
  ViewSearchAdd(t.program);
  // A clean end consumes every queued key and leaves the program's list block closed.
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_EQ(t.program.listBlock, nullptr) << "the list is closed";
}

std::vector<EmployerRecord> Browse::Employers(const std::string& block) {
  // A separate engine on the same DOS layer reads the files, so the program's own engine and its
  // open blocks are left untouched.
  Engine engine(t.dos);
  test::StartEngine(engine);
  FileBlock* list = nullptr;
  std::vector<EmployerRecord> found;
  // A list that cannot be opened yields an empty result.
  if (!OpenEmployerList(engine, list, block, true, false).ok()) return found;
  std::string key;
  int32_t number = 0;
  EmployerBytes bytes{};
  // Starting from the index's beginning, each step gives the next record number in company order.
  // The loop ends at the first step that leaves EngineOk false, whether that is the end of the
  // index or an error.
  engine.ResetPosition(list, kCompanyIndex);
  while (true) {
    engine.StepForward(list, kCompanyIndex, number, key);
    if (!engine.EngineOk) break;
    engine.ReadRecord(list, number, bytes);
    found.push_back(DecodeEmployer(bytes));
  }
  engine.CloseBlock(list);
  return found;
}

std::string Browse::Check(const std::string& block) {
  const list_tool::CheckReport report = list_tool::CheckList(t.dos, block);
  std::string problems;
  // Each problem is followed by "; ", so a sound list gives "".
  for (const std::string& p : report.problems) problems += p + "; ";
  return problems;
}

void Browse::TypeAddress(const std::string& company, const std::string& lastName) {
  // From the form's first field, three Downs reach Last Name and two more reach Company. An empty
  // last name types nothing, and F10 ends the form.
  t.device.Press({key::kDown, key::kDown, key::kDown});  // to Last Name
  if (!lastName.empty()) t.device.Type(lastName);
  t.device.Press({key::kDown, key::kDown});  // to Company
  t.device.Type(company);
  t.device.Press(key::kF10);
}

}  // namespace vx::test
