// vocatix-lists: the companion command line for list files.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "list_tool/commands.h"
#include "platform/posix_dos.h"

namespace {

constexpr const char* kHelp =
    "usage: vocatix-lists COMMAND ...\n"
    "\n"
    "  import BLOCK CSV [--journal]  add the employers of a CSV file to a list, creating it if absent\n"
    "                                (jobfile2 always goes through its journal)\n"
    "  export BLOCK CSV              write every employer of a list, in company order, as CSV\n"
    "  check BLOCK                   verify a list's files; exit code 1 when anything is wrong\n"
    "  repair BLOCK                  roll back an unfinished change, clear the in-use flag and\n"
    "                                rebuild the index from the records\n"
    "  sample N CSV [--seed S]       write N fictional employers as CSV\n"
    "\n"
    "BLOCK names a list in the current directory: jobfile1 (shipped) or jobfile2 (your own).\n"
    "CSV files are UTF-8 with a header row naming the columns Locked, Salutation, FirstName,\n"
    "MiddleInitial, LastName, Title, Company, Address1, Address2, State, JobFunctions, Phone,\n"
    "Fax, Notes1, Notes2, Notes3 in any order; a missing column is empty.\n";

int Usage() {
  std::cerr << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kHelp;
    return 0;
  }
  vx::PosixDos dos(".");
  const std::string& command = args[0];
  if (command == "import" && (args.size() == 3 || (args.size() == 4 && args[3] == "--journal"))) {
    return vx::lists::Import(dos, args[1], args[2], vx::lists::ImportOptions{args.size() == 4}, std::cout, std::cerr);
  }
  if (command == "export" && args.size() == 3) return vx::lists::Export(dos, args[1], args[2], std::cout, std::cerr);
  if (command == "check" && args.size() == 2) return vx::lists::Check(dos, args[1], std::cout, std::cerr);
  if (command == "repair" && args.size() == 2) return vx::lists::Repair(dos, args[1], std::cout, std::cerr);
  if (command == "sample" && (args.size() == 3 || (args.size() == 5 && args[3] == "--seed"))) {
    char* end = nullptr;
    const long count = std::strtol(args[1].c_str(), &end, 10);
    if (*end != 0 || count < 0 || count > 10000000) {
      std::cerr << "vocatix-lists: N must be a number of employers, not \"" << args[1] << "\"\n";
      return 2;
    }
    const unsigned long seed = args.size() == 5 ? std::strtoul(args[4].c_str(), nullptr, 10) : 1992;
    return vx::lists::Sample(static_cast<int>(count), static_cast<uint32_t>(seed), args[2], std::cout, std::cerr);
  }
  std::cerr << "vocatix-lists: unknown command or wrong arguments: " << command << "\n\n";
  return Usage();
}
