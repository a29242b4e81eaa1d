/*
 * Helpers that end test processes at calls that change the disk. KillAtChange kills a process at
 * one chosen change. KillAtEveryChange together with SweepKills stops one run of a series at
 * change 1, 2, 3 and so on without restarting it. At each change the process forks, sends the
 * fork's pid through forkPids and kills itself, while the fork waits on goOn. SweepKills reaps
 * each killed process, copies the files, runs the check, then lets the waiting fork go on to the
 * next change. The pipes are created by SweepKills before the series starts, so KillAtEveryChange
 * works only inside a sweep.
 */
#include "support/kill_switch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

namespace vx::test {

// Open, Read, Seek, Lock, Map and the rest leave the disk as it is, so they are not counted as
// changes.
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

// The counter lives in a shared int so that the copied lambda keeps it across calls. With n = 3,
// the third changing call raises SIGKILL in the hook, before it is passed on.
void KillAtChange(FaultDos& dos, int n) {
  auto changes = std::make_shared<int>(0);
  dos.OnCall([changes, n](DosOp op, int) {
    if (ChangesDisk(op) && ++*changes == n) ::raise(SIGKILL);
  });
}

namespace {

// Only SIGKILL counts as Killed. Any other signal or a nonzero exit is Failed.
ChildEnd EndOf(int status) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildEnd::Exited0;
  return ChildEnd::Failed;
}

// Retries when a signal interrupts the wait. Any other error reports the child as lost.
bool Reap(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The sweep's pipes, inherited by the series' processes: each killed process tells the test
// the pid of its fork, and the fork waits for the test's go.
int forkPids[2] = {-1, -1};
int goOn[2] = {-1, -1};

// Loops over short writes. A zero-byte write, or any error other than EINTR, fails.
bool WriteAll(int fd, const void* bytes, size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* bytes, size_t count) {
  auto* p = static_cast<char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::read(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// `copy` made to hold exactly the files of `home`.
void CopyFiles(const std::string& home, const std::string& copy) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  // Only regular files of home are copied. Anything in copy that home lacks, directories included,
  // is removed.
  for (const auto& entry : fs::directory_iterator(home))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(copy))
    if (!names.count(entry.path().filename().string())) fs::remove_all(entry.path());
  for (const std::string& name : names)
    fs::copy_file(fs::path(home) / name, fs::path(copy) / name, fs::copy_options::overwrite_existing);
}

}  // namespace

void KillAtEveryChange(FaultDos& dos) {
  dos.OnCall([](DosOp op, int) {
    if (!ChangesDisk(op)) return;
    // The fork carries on with the call. Its parent reports the fork and dies first, so the disk
    // at the check is as it stood before this change.
    const pid_t next = ::fork();
    if (next < 0) ::_exit(2);
    if (next == 0) {
      char go = 0;
      if (!ReadAll(goOn[0], &go, 1)) ::_exit(2);  // the test has stopped the sweep
      return;                                     // on from here, to be killed at the next change
    }
    const int32_t pid = next;
    if (!WriteAll(forkPids[1], &pid, sizeof pid)) ::_exit(2);
    ::raise(SIGKILL);
  });
}

void SweepKills(const std::string& home, const std::string& copy, const std::function<int()>& series,
                const std::function<void(int n, ChildEnd end)>& check) {
  // The forks of killed processes come to this process, which can then wait for them.
  int wasReaper = 0;
  ::prctl(PR_GET_CHILD_SUBREAPER, &wasReaper);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ASSERT_EQ(::pipe2(forkPids, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(goOn, O_CLOEXEC), 0);
  // The series' first process keeps only the pipe ends it uses. O_CLOEXEC closes the pipes on
  // exec, not on fork, so the later forks inherit them.
  pid_t running = ::fork();
  if (running == 0) {
    ::close(forkPids[0]);
    ::close(goOn[1]);
    ::_exit(series());
  }
  pid_t waiting = -1;  // the fork that goes on after the check
  for (int n = 1; running > 0; ++n) {
    int status = 0;
    if (!Reap(running, status)) {
      ADD_FAILURE() << "the series' process was lost";
      break;
    }
    const ChildEnd end = EndOf(status);
    int32_t next = -1;
    // A killed process wrote its fork's pid before raising SIGKILL, so the read finds it there.
    if (end == ChildEnd::Killed && !ReadAll(forkPids[0], &next, sizeof next)) {
      ADD_FAILURE() << "killed at change " << n << " without a fork to go on";
      break;
    }
    waiting = next;
    // The copy is made before the check and before the fork is released, so the check sees the
    // disk as the kill left it.
    CopyFiles(home, copy);
    check(n, end);
    // The sweep ends at the first run that finishes without a kill, which means n has passed the
    // series' last change, or at a fatal check failure.
    if (end != ChildEnd::Killed || ::testing::Test::HasFatalFailure()) break;
    const char go = 1;
    if (!WriteAll(goOn[1], &go, 1)) break;
    running = std::exchange(waiting, -1);
  }
  // A fork still waiting for its go is killed and reaped.
  if (waiting > 0) {
    int status = 0;
    ::kill(waiting, SIGKILL);
    Reap(waiting, status);
  }
  for (int* fds : {forkPids, goOn}) {
    ::close(fds[0]);
    ::close(fds[1]);
    fds[0] = fds[1] = -1;
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, wasReaper);
}

ChildEnd RunInChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid < 0) return ChildEnd::Failed;
  // The child exits with the function's return value, skipping the parent's exit handlers.
  if (pid == 0) ::_exit(child());
  int status = 0;
  if (!Reap(pid, status)) return ChildEnd::Failed;
  return EndOf(status);
}

}  // namespace vx::test
