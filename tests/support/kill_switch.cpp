#include "support/kill_switch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace vx::test {

bool ChangesDisk(DosOp op) {
  switch (op) {
    case DosOp::Write:
    case DosOp::Truncate:
    case DosOp::Commit:
    case DosOp::Create:
    case DosOp::Delete:
    case DosOp::Rename:
    case DosOp::CommitDirectory:
      return true;
    default:
      return false;
  }
}

void KillAtChange(FaultDos& dos, int n) {
  auto changes = std::make_shared<int>(0);
  dos.OnCall([changes, n](DosOp op, int) {
    if (ChangesDisk(op) && ++*changes == n) ::raise(SIGKILL);
  });
}

ChildEnd RunInChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid < 0) return ChildEnd::Failed;
  if (pid == 0) ::_exit(child());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ChildEnd::Failed;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildEnd::Exited0;
  return ChildEnd::Failed;
}

}  // namespace vx::test
