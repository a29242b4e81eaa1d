// Main-menu item 1 on the headless console over real list files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browser.h"
#include "support/list_fixture.h"
#include "support/screen_text.h"

namespace vx::test {

struct Browse : ::testing::Test {
  TestProgram t;
  void SetUp() override;

  // The criteria screen's keys: the shipped list, everything, as it opens.
  void ShippedList() { t.device.Press(key::kF10); }
  // The additional list in View mode, or in Add records mode.
  void AdditionalList(bool addRecords = false);
  // Runs item 1 until the script is used up; the screen it then waits on.
  const Screen& WaitingScreen();
  // Runs item 1 to its end.
  void RunToEnd();

  // The company shown in the current panel (row 13), and above and below it.
  static std::string CurrentCompany(const Screen& s) { return TrimTrailingBlanks(s.TextAt(1, 13, 31)); }
  // "" where the list begins or ends instead.
  static std::string PreviousCompany(const Screen& s) {
    return FindOnRow(s, 1, "LIST BEGINS HERE") ? "" : TrimTrailingBlanks(s.TextAt(1, 5, 31));
  }
  static std::string NextCompany(const Screen& s) {
    return FindOnRow(s, 17, "LIST ENDS HERE") || FindOnRow(s, 20, "LIST ENDS HERE")
               ? ""
               : TrimTrailingBlanks(s.TextAt(1, 21, 31));
  }

  // The list's employers in company order, read as the files stand.
  std::vector<EmployerRecord> Employers(const std::string& block);
  // Problems `vocatix-lists check` finds ("" when sound).
  std::string Check(const std::string& block);
  // Keys that type one address into the entry form: company, last name, and F10.
  void TypeAddress(const std::string& company, const std::string& lastName = "");
};

}  // namespace vx::test
