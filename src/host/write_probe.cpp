#include "host/write_probe.h"

#include <cctype>
#include <string>

namespace vx {
namespace {

const std::string kProbePrefix = ".vocatix-write-test-";
constexpr int kProbeNames = 1000;

// A probe file of this program: its name exactly (case and all), and empty, as every probe
// is between its creation and its removal. Anything else of that name is someone's file.
bool IsLeftoverProbe(const DirEntry& entry) {
  if (entry.size != 0 || entry.name.compare(0, kProbePrefix.size(), kProbePrefix) != 0) return false;
  const std::string number = entry.name.substr(kProbePrefix.size());
  if (number.empty()) return false;
  for (char c : number)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Probes left behind by a program that ended between making and removing one. Removing one
// that another program is probing with right now costs it nothing: its answer is already in.
void RemoveLeftoverProbes(Dos& dos) {
  const auto found = dos.FindFiles(".", kProbePrefix + "*");
  if (!found.ok()) return;
  for (const DirEntry& entry : found.value)
    if (IsLeftoverProbe(entry)) dos.Delete(entry.name);
}

}  // namespace

bool ProbeWritable(Dos& dos) {
  RemoveLeftoverProbes(dos);
  for (int n = 0; n < kProbeNames; ++n) {
    const std::string name = kProbePrefix + std::to_string(n);
    const auto probe = dos.CreateNew(name);
    if (probe.error == dos_error::kFileExists) continue;  // someone's: left alone
    if (!probe.ok()) return false;
    dos.Close(probe.value);
    dos.Delete(name);
    return true;
  }
  return false;
}

}  // namespace vx
