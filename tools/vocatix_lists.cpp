// vocatix-lists: the companion command line for list files.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/posix_dos.h"
#include "list_tool/commands.h"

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
    "  mailings [COMPANY]            the letters, labels and envelopes printed (mailings.csv),\n"
    "                                newest first; only to companies whose name holds COMPANY\n"
    "\n"
    "BLOCK names a list in the current directory, jobfile1 (shipped) or jobfile2 (your own),\n"
    "or in another one: lists/jobfile2. An import shows its progress on a terminal.\n"
    "CSV \"-\" is standard input for import and standard output for export; an export to a\n"
    "device or a FIFO (or a link to one) is written through it, never replacing it.\n"
    "--version shows the version.\n"
    "CSV files are UTF-8 with a header row naming the columns Locked, Salutation, FirstName,\n"
    "MiddleInitial, LastName, Title, Company, Address1, Address2, State, JobFunctions, Phone,\n"
    "Fax, Notes1, Notes2, Notes3 in any order; a missing column is empty.\n";

int Usage() {
  std::cerr << kHelp;
  return 2;
}

// A list given as a path works in the list's directory: the engine's names stay short.
constexpr size_t kLongestBlockName = 56;  // room for ".DAT" and the "-new" of a repair

struct Place {
  std::string directory = ".";
  std::string block;
};

std::optional<Place> PlaceOf(const std::string& argument) {
  Place place;
  const size_t slash = argument.find_last_of('/');
  place.block = slash == std::string::npos ? argument : argument.substr(slash + 1);
  if (slash != std::string::npos) place.directory = slash == 0 ? "/" : argument.substr(0, slash);
  if (place.block.empty() || place.block.find(';') != std::string::npos) {
    std::cerr << "vocatix-lists: \"" << argument << "\" does not name a list (for example jobfile1)\n";
    return std::nullopt;
  }
  if (place.block.size() > kLongestBlockName) {
    std::cerr << "vocatix-lists: the list name \"" << place.block << "\" is longer than " << kLongestBlockName
              << " characters\n";
    return std::nullopt;
  }
  return place;
}

// A bar on standard error while a long import runs, when that is a terminal.
std::function<void(size_t, size_t)> ProgressBar() {
  if (!::isatty(STDERR_FILENO)) return nullptr;
  auto shown = std::make_shared<int>(-1);
  return [shown](size_t done, size_t total) {
    const int percent = total ? static_cast<int>(done * 100 / total) : 100;
    if (percent == *shown) return;
    *shown = percent;
    std::cerr << "\rimporting [" << std::string(static_cast<size_t>(percent / 4), '#')
              << std::string(static_cast<size_t>(25 - percent / 4), '.') << "] " << percent << "% " << done << "/"
              << total << (done == total ? "\n" : "") << std::flush;
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "--version") {
    std::cout << "vocatix-lists " << VOCATIX_VERSION << "\n";
    return 0;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kHelp;
    return 0;
  }
  const std::string& command = args[0];
  const bool listCommand =
      (command == "import" && (args.size() == 3 || (args.size() == 4 && args[3] == "--journal"))) ||
      (command == "export" && args.size() == 3) || ((command == "check" || command == "repair") && args.size() == 2);
  if (listCommand) {
    const auto place = PlaceOf(args[1]);
    if (!place) return 2;
    vx::PosixDos dos(place->directory);
    if (command == "import") {
      vx::lists::ImportOptions options;
      options.journal = args.size() == 4;
      options.progress = ProgressBar();
      return vx::lists::Import(dos, place->block, args[2], options, std::cout, std::cerr);
    }
    if (command == "export") return vx::lists::Export(dos, place->block, args[2], std::cout, std::cerr);
    if (command == "check") return vx::lists::Check(dos, place->block, std::cout, std::cerr);
    return vx::lists::Repair(dos, place->block, std::cout, std::cerr);
  }
  if (command == "mailings" && args.size() <= 2) {
    vx::PosixDos dos(".");
    return vx::lists::Mailings(dos, args.size() == 2 ? args[1] : "", std::cout, std::cerr);
  }
  if (command == "sample" && (args.size() == 3 || (args.size() == 5 && args[3] == "--seed"))) {
    char* end = nullptr;
    const long count = std::strtol(args[1].c_str(), &end, 10);
    if (*end != 0 || count < 0 || count > 10000000) {
      std::cerr << "vocatix-lists: N must be a number of employers, not \"" << args[1] << "\"\n";
      return 2;
    }
    unsigned long seed = 1992;
    if (args.size() == 5) {
      const std::string& text = args[4];
      seed = std::strtoul(text.c_str(), &end, 10);
      if (text.empty() || *end != 0 || text[0] == '-' || seed > 0xFFFFFFFFul) {
        std::cerr << "vocatix-lists: the seed must be a number from 0 to 4294967295, not \"" << text << "\"\n";
        return 2;
      }
    }
    return vx::lists::Sample(static_cast<int>(count), static_cast<uint32_t>(seed), args[2], std::cout, std::cerr);
  }
  std::cerr << "vocatix-lists: unknown command or wrong arguments: " << command << "\n\n";
  return Usage();
}
