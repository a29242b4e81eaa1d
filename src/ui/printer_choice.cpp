/*
 * Ties the printer ports to the settings file. At start-up the kept destination and paper are
 * passed to PortsFromEnvironment together with the environment. Each later choice is applied to
 * the ports at once and is then written back to the file.
 */
#include "ui/printer_choice.h"

#include "ui/program.h"
#include "ui/settings_file.h"

namespace vx {
namespace {

constexpr const char* kDestinationKey = "printer.destination";
constexpr const char* kPaperKey = "printer.paper";

}  // namespace

void SetUpPrinterPorts(Program& program, const std::function<const char*(const char*)>& variable) {
  const Settings settings = ReadSettings(program.dos);
  // A setting absent from the file reads as the empty string.
  auto kept = [&](const char* name) {
    const auto found = settings.find(name);
    return found == settings.end() ? std::string() : found->second;
  };
  program.printers =
      PortsFromEnvironment(program.dos.CurrentDirectory(), variable, kept(kDestinationKey), kept(kPaperKey));
}

std::string KeepPrinterDestination(Program& program, const std::string& destination) {
  // Only LPT1's destination changes. The ports are remade before the file is written, so the
  // choice holds for this run even if the write fails.
  program.printers.destination[0] = destination;
  RemakePorts(program.printers, program.dos.CurrentDirectory());
  return UpdateSettings(program.dos, {{kDestinationKey, destination}});
}

std::string KeepPaper(Program& program, const std::string& paper) {
  program.printers.paper = paper;
  RemakePorts(program.printers, program.dos.CurrentDirectory());
  return UpdateSettings(program.dos, {{kPaperKey, paper}});
}

}  // namespace vx
