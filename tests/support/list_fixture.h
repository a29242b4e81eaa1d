// A program on the headless console with list files built from given employers.
#pragma once

#include <string>
#include <vector>

#include "employer/employer.h"
#include "support/test_program.h"

namespace vx::test {

struct Employer {
  std::string company;
  std::string lastName;
  std::string state;
  std::string jobFunctions;
  int locked = 0;
  std::string address1 = "", address2 = "";  // none by default: a name alone
};

// Writes the list `block` (jobfile1 or jobfile2) holding these employers, closed.
void WriteList(Program& program, const std::string& block, const std::vector<Employer>& employers);

}  // namespace vx::test
