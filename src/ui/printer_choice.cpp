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
  auto kept = [&](const char* name) {
    const auto found = settings.find(name);
    return found == settings.end() ? std::string() : found->second;
  };
  program.printers =
      PortsFromEnvironment(program.dos.CurrentDirectory(), variable, kept(kDestinationKey), kept(kPaperKey));
}

std::string KeepPrinterChoice(Program& program, const std::string& destination, const std::string& paper) {
  PrinterPorts& ports = program.printers;
  ports.destination[0] = destination;
  ports.paper = paper;
  RemakePorts(ports, program.dos.CurrentDirectory());
  return UpdateSettings(program.dos, {{kDestinationKey, destination}, {kPaperKey, paper}});
}

}  // namespace vx
