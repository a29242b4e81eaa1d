// vocatix-lists: the companion command line for list files.
#include <unistd.h>

#include <CLI/CLI.hpp>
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
#include "list_tool/formats/contact_columns.h"
#include "list_tool/tool_signals.h"

namespace {

// The help text, printed after the table from KnownColumnsHelp: to standard output with exit code
// 0 for --help, -h or help, and to standard error with exit code 2 from Usage.
constexpr const char* kHelp =
    "usage: vocatix-lists COMMAND ...\n"
    "\n"
    "  import BLOCK CSV [--journal] [--cut] [--map 'Column=Field']...\n"
    "                                add the employers of a CSV file to a list, creating it if absent\n"
    "                                (jobfile2 always goes through its journal); --cut cuts values\n"
    "                                too long for their fields instead of refusing the row; --map\n"
    "                                takes a column into a field (see the table below)\n"
    "         [--delimiter comma|semicolon|tab] [--encoding utf-8|latin1|cp1252]\n"
    "                                the delimiter is the one the header row holds most of unless\n"
    "                                given; the text UTF-8 unless given\n"
    "         [--skip-duplicates]    an employer whose company (its punctuation and a legal\n"
    "                                ending such as Inc. aside), last and first name (case and\n"
    "                                blanks aside) the list or an earlier row holds is reported,\n"
    "                                and with this left out\n"
    "         [--format csv|vcard]   a .vcf (or .vcard) file is read as vCards (3.0 or 4.0)\n"
    "  export BLOCK CSV [--vcard|--format csv|vcard]\n"
    "                                write every employer of a list, in company order, as CSV, or\n"
    "                                as vCard 4.0 (also for a .vcf or .vcard file)\n"
    "  check BLOCK                   verify a list's files; exit code 1 when anything is wrong\n"
    "  repair BLOCK                  roll back an unfinished change, clear the in-use flag and\n"
    "                                rebuild the index from the records\n"
    "  sample N CSV [--seed S]       write N fictional employers as CSV\n"
    "  mailings [NAME]               the letters, labels and envelopes printed (mailings.csv),\n"
    "                                newest first; only to companies or people whose name holds\n"
    "                                NAME (case and accents aside)\n"
    "\n"
    "BLOCK names a list in the current directory, jobfile1 (shipped) or jobfile2 (your own),\n"
    "or in another one: lists/jobfile2. An import shows its progress on a terminal.\n"
    "CSV \"-\" is standard input for import and standard output for export; an export to a\n"
    "device or a FIFO (or a link to one) is written through it, never replacing it.\n"
    "--version shows the version.\n"
    "CSV files are UTF-8 with a header row naming the columns Locked, Salutation, FirstName,\n"
    "MiddleInitial, LastName, Title, Company, Address1, Address2, State, JobFunctions, Phone,\n"
    "Fax, Notes1, Notes2, Notes3 in any order, or those of a contacts export (below); a missing\n"
    "column is empty.\n"
    "Phones and faxes of ten digits in any common form (6175550122, (617) 555-0122,\n"
    "+1 617 555 0122, 617.555.0122) are stored as 617-555-0122; a number outside North America\n"
    "(+47 912 34 567) goes on the first empty notes line. An import checks every row\n"
    "before it writes: each bad value is listed by line, column and value with the reason (the\n"
    "first 100 bad rows, then their count), and nothing is imported while any row is bad.\n";

// Prints the help to standard error and returns 2, the same exit code Run gives for any refused
// argument.
int Usage() {
  std::cerr << kHelp << vx::list_tool::KnownColumnsHelp();
  return 2;
}

// A list given as a path works in the list's directory: the engine's names stay short.
constexpr size_t kLongestBlockName = 56;  // room for ".DAT" and the "-new" of a repair

// Where a list lives: the directory the engine is rooted at, and the bare name it is given there.
struct Place {
  std::string directory = ".";
  std::string block;
};

// Splits the argument at its last slash. "lists/jobfile2" gives directory "lists" and block
// "jobfile2", "/jobfile2" gives "/", and "jobfile1" keeps ".". Each refusal is written to standard
// error and gives nothing, which Run turns into exit code 2.
std::optional<Place> PlaceOf(const std::string& argument) {
  Place place;
  const size_t slash = argument.find_last_of('/');
  place.block = slash == std::string::npos ? argument : argument.substr(slash + 1);
  // A slash in the first place would leave substr(0, 0) empty, so the root is taken as "/"
  // instead.
  if (slash != std::string::npos) place.directory = slash == 0 ? "/" : argument.substr(0, slash);
  // An argument ending in a slash ("lists/") leaves an empty name and is refused here, as is a
  // name holding ';'.
  if (place.block.empty() || place.block.find(';') != std::string::npos) {
    std::cerr << "vocatix-lists: \"" << argument << "\" does not name a list (for example jobfile1)\n";
    return std::nullopt;
  }
  // A name of 57 characters is refused here, before any file of the list is opened.
  if (place.block.size() > kLongestBlockName) {
    std::cerr << "vocatix-lists: the list name \"" << place.block << "\" is longer than " << kLongestBlockName
              << " characters\n";
    return std::nullopt;
  }
  return place;
}

// A bar on standard error while a long import runs, when that is a terminal.
std::function<void(size_t, size_t)> ProgressBar() {
  // When standard error is not a terminal there is no bar: the empty function goes to
  // BetweenBatches, whose comment allows that.
  if (!::isatty(STDERR_FILENO)) return nullptr;
  // The last percent drawn lives in shared storage so every copy of the lambda made by
  // std::function sees the same value. At -1, the first call draws even at 0%.
  auto shown = std::make_shared<int>(-1);
  return [shown](size_t done, size_t total) {
    // A total of zero counts as 100% rather than dividing by zero. For example, 250 of 1000 gives
    // 25%, which draws 6 '#' and 19 '.'.
    const int percent = total ? static_cast<int>(done * 100 / total) : 100;
    // The bar is redrawn only when the whole percent differs from the last one drawn, not on every
    // batch.
    if (percent == *shown) return;
    *shown = percent;
    // The '\r' puts each drawing over the last one. The newline comes only when done equals total,
    // so later messages start on a line of their own.
    std::cerr << "\rimporting [" << std::string(static_cast<size_t>(percent / 4), '#')
              << std::string(static_cast<size_t>(25 - percent / 4), '.') << "] " << percent << "% " << done << "/"
              << total << (done == total ? "\n" : "") << std::flush;
  };
}

// Today's arguments, by name: the commands and their options.
struct Arguments {
  // count and seed are kept as typed and parsed at the end of Run, so their messages can quote
  // them. company holds the NAME of mailings.
  std::string block, file, count, seed = "1992", company, delimiter, encoding = "utf-8", format;
  vx::list_tool::ImportOptions import;
};

// --format: csv or vcard; by the file's name when not given. Nothing (said) for another word.
std::optional<vx::list_tool::FileFormat> FormatNamed(const std::string& name) {
  // An empty --format means the format is chosen later from the file's name.
  if (name.empty()) return vx::list_tool::FileFormat::ByName;
  if (name == "csv") return vx::list_tool::FileFormat::Csv;
  // "vcf" is taken as well as the "vcard" the help names.
  if (name == "vcard" || name == "vcf") return vx::list_tool::FileFormat::Vcard;
  std::cerr << "vocatix-lists: --format must be csv or vcard, not \"" << name << "\"\n";
  return std::nullopt;
}

// --delimiter and --encoding into the import's options; false (said) when one names nothing known.
bool TakeTextOptions(Arguments& a) {
  // Each delimiter is taken as its character or its word, and "\\t" as the two characters
  // backslash and t. An empty value leaves import.delimiter as it was, for the import to choose.
  const std::string& d = a.delimiter;
  if (d == "," || d == "comma")
    a.import.delimiter = ',';
  else if (d == ";" || d == "semicolon")
    a.import.delimiter = ';';
  else if (d == "\t" || d == "\\t" || d == "tab")
    a.import.delimiter = '\t';
  else if (!d.empty()) {
    std::cerr << "vocatix-lists: --delimiter must be comma, semicolon or tab, not \"" << d << "\"\n";
    return false;
  }
  // The default "utf-8" means the encoding is always looked up, even when --encoding is not given.
  const auto encoding = vx::list_tool::EncodingNamed(a.encoding);
  if (!encoding) {
    std::cerr << "vocatix-lists: --encoding must be utf-8, latin1 or cp1252, not \"" << a.encoding << "\"\n";
    return false;
  }
  a.import.encoding = *encoding;
  return true;
}

// The tool's command line. Help and the version are answered before it, as before; anything it
// refuses is a usage error (exit code 2).
int Run(int argc, char** argv, vx::list_tool::ToolSignals& signals) {
  // set_help_flag() with no name removes CLI11's own help flag, since main answers help before
  // parsing. require_subcommand(1, 1) demands exactly one command.
  CLI::App app("vocatix-lists", "vocatix-lists");
  app.set_help_flag();
  app.require_subcommand(1, 1);
  Arguments a;
  CLI::App* import = app.add_subcommand("import");
  import->add_option("BLOCK", a.block)->required();
  import->add_option("CSV", a.file)->required();
  import->add_flag("--journal", a.import.journal);
  import->add_flag("--cut", a.import.cut);
  import->add_option("--map", a.import.maps)->allow_extra_args(false);
  import->add_option("--delimiter", a.delimiter);
  import->add_option("--encoding", a.encoding);
  import->add_flag("--skip-duplicates", a.import.skipDuplicates);
  import->add_option("--format", a.format);
  CLI::App* exporting = app.add_subcommand("export");
  exporting->add_option("BLOCK", a.block)->required();
  exporting->add_option("CSV", a.file)->required();
  exporting->add_option("--format", a.format);
  // The --vcard flag is kept apart from --format and overrides it below.
  bool vcard = false;
  exporting->add_flag("--vcard", vcard);
  CLI::App* check = app.add_subcommand("check");
  check->add_option("BLOCK", a.block)->required();
  CLI::App* repair = app.add_subcommand("repair");
  repair->add_option("BLOCK", a.block)->required();
  CLI::App* sample = app.add_subcommand("sample");
  sample->add_option("N", a.count)->required();
  sample->add_option("CSV", a.file)->required();
  sample->add_option("--seed", a.seed);
  CLI::App* mailings = app.add_subcommand("mailings");
  mailings->add_option("NAME", a.company);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The message quotes the first argument as typed, because a failed parse gives no command to
    // name.
    const std::string command = argc > 1 ? argv[1] : "";
    std::cerr << "vocatix-lists: unknown command or wrong arguments: " << command << " (" << e.what() << ")\n\n";
    return Usage();
  }
  // front() has an element because the parse succeeded only with exactly one command. The block is
  // empty for sample and mailings.
  signals.SayWhatRuns(app.get_subcommands().front()->get_name(), a.block);
  // The four list commands share PlaceOf and a PosixDos rooted at the list's directory, so the
  // engine sees only the bare name.
  if (import->parsed() || exporting->parsed() || check->parsed() || repair->parsed()) {
    const auto place = PlaceOf(a.block);
    if (!place) return 2;
    vx::PosixDos dos(place->directory);
    if (import->parsed()) {
      const auto format = FormatNamed(a.format);
      // The format is checked before the text options; either one failing has already written its
      // message.
      if (!format || !TakeTextOptions(a)) return 2;
      a.import.format = *format;
      // The bar is wrapped by BetweenBatches so that a noted signal is taken up between batches,
      // and the counts reported are those of the last whole batch.
      a.import.progress = signals.BetweenBatches(ProgressBar());
      return vx::list_tool::Import(dos, place->block, a.file, a.import, std::cout, std::cerr);
    }
    if (exporting->parsed()) {
      // --vcard wins over whatever --format says.
      if (vcard) a.format = "vcard";
      const auto format = FormatNamed(a.format);
      return format ? vx::list_tool::Export(dos, place->block, a.file, *format, std::cout, std::cerr) : 2;
    }
    if (check->parsed()) return vx::list_tool::Check(dos, place->block, std::cout, std::cerr);
    return vx::list_tool::Repair(dos, place->block, std::cout, std::cerr);
  }
  if (mailings->parsed()) {
    // mailings always works in the current directory.
    vx::PosixDos dos(".");
    return vx::list_tool::Mailings(dos, a.company, std::cout, std::cerr);
  }
  // Only sample reaches this point. strtol leaves end at the first character it could not read, so
  // "12x" is refused. An empty N is refused by hand because strtol would read it as 0. The bound
  // of 10,000,000 keeps the int cast exact.
  char* end = nullptr;
  const long count = std::strtol(a.count.c_str(), &end, 10);
  if (a.count.empty() || *end != 0 || count < 0 || count > 10000000) {
    std::cerr << "vocatix-lists: N must be a number of employers, not \"" << a.count << "\"\n";
    return 2;
  }
  // strtoul negates a leading minus instead of failing, so '-' is refused by hand. The upper bound
  // keeps the uint32_t cast exact where unsigned long is wider.
  const unsigned long seed = std::strtoul(a.seed.c_str(), &end, 10);
  if (a.seed.empty() || *end != 0 || a.seed[0] == '-' || seed > 0xFFFFFFFFul) {
    std::cerr << "vocatix-lists: the seed must be a number from 0 to 4294967295, not \"" << a.seed << "\"\n";
    return 2;
  }
  return vx::list_tool::Sample(static_cast<int>(count), static_cast<uint32_t>(seed), a.file, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The handlers go in before the command line is read, as ToolSignals requires. The version and
  // help are answered outside signals.Run and write to standard output.
  vx::list_tool::ToolSignals signals;
  const std::string first = argc > 1 ? argv[1] : "";
  // No argument at all is a usage error: the help goes to standard error with exit code 2.
  if (first.empty()) return Usage();
  if (first == "--version") {
    std::cout << "vocatix-lists " << VOCATIX_VERSION << "\n";
    return 0;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    std::cout << kHelp << vx::list_tool::KnownColumnsHelp();
    return 0;
  }
  // The command runs inside signals.Run, so a signal it takes up ends the process by that signal
  // after std::cout is flushed.
  return signals.Run([&] { return Run(argc, argv, signals); }, std::cout, std::cerr);
}
