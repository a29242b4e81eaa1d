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
};

// Writes the list `block` (jobfile1 or jobfile2) holding these employers, closed.
void WriteList(Program& program, const std::string& block, const std::vector<Employer>& employers);

}  // namespace vx::test
