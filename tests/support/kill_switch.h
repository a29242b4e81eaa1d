// Deterministic kill points for crash tests: a child process ends itself with SIGKILL at the
// n-th call through its Dos that changes the disk, so that a sweep over n reaches every write
// and flush of an operation, whatever the machine's speed or load.
#pragma once

#include <functional>

#include "support/fault_dos.h"

namespace vx::test {

// Writes, truncations, creations, deletions, renames and flushes.
bool ChangesDisk(DosOp op);

// From now on, the n-th disk-changing call through `dos` kills the process before it runs.
void KillAtChange(FaultDos& dos, int n);

enum class ChildEnd { Killed, Exited0, Failed };
// Runs `child` in a forked process; its return value is the exit code.
ChildEnd RunInChild(const std::function<int()>& child);

}  // namespace vx::test
