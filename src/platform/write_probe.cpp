/*
 * Tells whether `dos` lets a file be created, by making, closing and deleting a probe file under
 * the first free name of 100.
 */
#include "platform/write_probe.h"

#include <string>

namespace vx {

bool ProbeWritable(Dos& dos) {
  for (int n = 0; n < 100; ++n) {
    const std::string name = ".vocatix-write-test-" + std::to_string(n);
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
