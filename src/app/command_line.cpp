/*
 * Turns the program's arguments into one CommandLine in a single left-to-right pass. --help, -h
 * and --version end the scan at once and win over anything before or after them. An unknown dash
 * option or a second directory ends the scan with an Error, and the first plain argument becomes
 * the directory. A lone "--" stops option recognition for every argument after it.
 */
#include "app/command_line.h"

namespace vx {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (!optionsEnded && argument == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" has size 1, so it is taken as a directory name; after "--" even "-x" is.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      line.action = CommandLine::Action::Error;
      line.error = "unknown option " + argument;
      return line;
    }
    // A second plain argument fails even when it equals the first, e.g. "a a". An empty argument
    // leaves directory empty, so a later one is still accepted.
    if (!line.directory.empty()) {
      line.action = CommandLine::Action::Error;
      line.error = "one directory only";
      return line;
    }
    line.directory = argument;
  }
  return line;
}

std::string UsageText() {
  return "usage: vocatix [DIR]\n"
         "       vocatix --help | --version\n"
         "\n"
         "Starts the job-search mailing program in the terminal (80 columns, 25 rows at\n"
         "least), in the directory DIR or the current one: the lists, letters, settings\n"
         "and printouts are kept there. Started where there is no shipped list, it copies\n"
         "the installed one in.\n"
         "\n"
         "Environment:\n"
         "  VOCATIX_DATA                the folder of the installed shipped list\n"
         "  VOCATIX_LPT1 ... LPT3       printer ports: pdf:DIR, pdfeach:DIR, dir:DIR,\n"
         "                              file:PATH, cups:QUEUE or none\n"
         "  NO_COLOR                    the monochrome scheme\n"
         "  VOCATIX_LABEL_TEMPLATES     another folder of label templates\n"
         "  VOCATIX_DICTIONARIES        another folder of spelling dictionaries\n"
         "\n"
         "F1 (or Ctrl-G) shows the keys of every screen. The manual is PRINTME.DOC;\n"
         "see also vocatix(1) and vocatix-lists(1).\n";
}

}  // namespace vx
