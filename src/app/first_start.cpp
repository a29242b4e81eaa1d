#include "app/first_start.h"

#include "host/text_file.h"
#include "ui/program.h"

namespace vx {
namespace {

constexpr size_t kMessageWidth = 72;  // inside the title screen's window

bool Exists(Dos& dos, const std::string& name) {
  const auto attrs = dos.GetAttributes(name);
  return attrs.ok() && !attrs.value.directory;
}

}  // namespace

std::string ProvideShippedList(Program& program) {
  const std::string& folder = program.dataFolder;
  if (folder.empty() || Exists(program.dos, "jobfile1.dat")) return "";
  std::string index, data;
  if (ReadFileBytes(program.dos, folder + "/jobfile1.ix", index) != 0 ||
      ReadFileBytes(program.dos, folder + "/jobfile1.dat", data) != 0)
    return "";
  // The data file last: a list is there only when both of its files are.
  if (!WriteFileBytes(program.dos, "jobfile1.IX", index).empty() ||
      !WriteFileBytes(program.dos, "jobfile1.DAT", data).empty())
    return "The shipped list could not be copied into this directory.";
  const std::string told = "The shipped list was copied here from " + folder + ".";
  return told.size() <= kMessageWidth ? told : "The shipped list was copied into this directory.";
}

}  // namespace vx
