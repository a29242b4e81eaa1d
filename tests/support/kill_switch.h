// Deterministic kill points for crash tests: a child process ends itself with SIGKILL at the
// n-th call through its Dos that changes the disk, so that a sweep over n reaches every write
// and flush of an operation, whatever the machine's speed or load.
#pragma once

#include <functional>
#include <string>

#include "support/fault_dos.h"

namespace vx::test {

// Writes, truncations, creations, deletions, renames and flushes.
bool ChangesDisk(DosOp op);

// From now on, the n-th disk-changing call through `dos` kills the process before it runs.
void KillAtChange(FaultDos& dos, int n);

enum class ChildEnd { Killed, Exited0, Failed };
// Runs `child` in a forked process; its return value is the exit code.
ChildEnd RunInChild(const std::function<int()>& child);

// The same sweep with the series run once rather than once for each point. `series` runs in a
// child process over the files of `home`; at each disk-changing call through the Dos it gave
// to KillAtEveryChange, the process forks and is killed (SIGKILL) before the call runs, while
// its fork waits. The files the killed process left in `home` are copied to `copy` (which then
// holds those files and no others), `check(n, Killed)` looks at them there, and the fork goes
// on as the process to be killed at the next change. Once the series returns, its files are
// copied too and `check(n, Exited0)` (Failed, for a non-zero return) looks at them. The sweep
// stops there, or at the first fatal failure of the test.
void SweepKills(const std::string& home, const std::string& copy, const std::function<int()>& series,
                const std::function<void(int n, ChildEnd end)>& check);
// Inside the series of SweepKills: every later disk-changing call through `dos` is a kill point.
void KillAtEveryChange(FaultDos& dos);

}  // namespace vx::test
