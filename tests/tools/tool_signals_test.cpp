// vocatix-lists ending on a signal, in processes of their own: told to end, it stops where its
// list is whole and says how far it came; a list file cut short under it ends it with a
// message, not a bus error.
#include "list_tool/tool_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "host/ending_signals.h"
#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "support/fault_dos.h"

namespace vx::list_tool {
namespace {

// How a child process ended, and what it wrote to its standard error.
struct ChildEnd {
  int status = 0;
  std::string errors;
};

// Runs `body` in a forked child whose standard error goes to the parent.
ChildEnd RunChild(const std::function<void()>& body) {
  int errors[2];
  if (::pipe(errors) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    body();
    ::_exit(3);  // the body ended on its own
  }
  ::close(errors[1]);
  ChildEnd end;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    end.errors.append(buffer, static_cast<size_t>(n));
  }
  ::close(errors[0]);
  while (::waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
  }
  return end;
}

// The data file cut short by "another program" as soon as the engine has mapped it.
class CuttingDos : public FaultDos {
 public:
  CuttingDos(Dos& inner, std::string dataPath) : FaultDos(inner), dataPath_(std::move(dataPath)) {}
  DosResult<std::unique_ptr<FileView>> MapFile(DosHandle handle, size_t length) override {
    auto view = FaultDos::MapFile(handle, length);
    if (::truncate(dataPath_.c_str(), 100) != 0) std::perror("truncate");
    return view;
  }

 private:
  std::string dataPath_;
};

struct ToolEnding : ListToolTest {
  void SetUp() override { dir.Write("rows.csv", SampleCsv(35, 6)); }
  int Employers() {
    const auto csv = TryExport("list");
    return csv ? static_cast<int>(std::count(csv->begin(), csv->end(), '\n')) - 1 : -1;
  }
};

// SIGTERM during an import's first batch: the batch goes in whole, the import stops before the
// next one, says so, closes the list and ends by the signal.
TEST_F(ToolEnding, AnImportToldToEndStopsBetweenBatches) {
  const ChildEnd end = RunChild([&] {
    ToolSignals signals;
    signals.SayWhatRuns("import", "list");
    FaultDos raising(dos);
    raising.OnCall([](DosOp op, int n) {
      if (op == DosOp::Commit && n == 1) ::raise(SIGTERM);
    });
    ImportOptions options;
    options.batchRows = 10;
    options.progress = signals.BetweenBatches(nullptr);
    signals.Run([&] { return Import(raising, "list", dir.File("rows.csv"), options, std::cout, std::cerr); }, std::cout,
                std::cerr);
  });
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << "status " << end.status;
  EXPECT_EQ(end.errors,
            "vocatix-lists: import into list stopped by SIGTERM after 10 of the 35 employers went in, in whole "
            "batches; the others were not imported\n");
  std::ostringstream out, err;
  EXPECT_EQ(Check(dos, "list", out, err), 0) << "closed on the way out: " << err.str();
  EXPECT_EQ(Employers(), 10);
  EXPECT_FALSE(dir.Exists("list.OWN")) << "the owner note goes on the way out";
}

// Another program cuts the list's data file short while export reads it through a mapping.
TEST_F(ToolEnding, AListCutShortUnderAnExportEndsItWithAMessage) {
  {
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "list", dir.File("rows.csv"), {}, out, err), 0) << err.str();
  }
  const ChildEnd end = RunChild([&] {
    ToolSignals signals;
    signals.SayWhatRuns("export", "list");
    CuttingDos cutting(dos, dir.File("list.DAT"));
    signals.Run([&] { return Export(cutting, "list", dir.File("out.csv"), std::cout, std::cerr); }, std::cout,
                std::cerr);
  });
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == kCutShortExit)
      << "status " << end.status << ": " << end.errors.substr(0, 2000);
  EXPECT_EQ(end.errors,
            "vocatix-lists: export of list stopped: another program cut a file of the list short while it was "
            "being read (error 10070: a file of the list is shorter than it should be); nothing was written\n");
  EXPECT_FALSE(dir.Exists("out.csv"));
}

// The real tool, told to end while it waits for its input: it says what became of the import
// and ends by the signal (before, it ended without a word).
TEST_F(ToolEnding, TheToolToldToEndSaysWhatBecameOfItsWork) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::dup2(errors[1], STDOUT_FILENO);
    ::close(input[1]);
    ::close(errors[0]);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(4);
    ::execl(VOCATIX_LISTS_BINARY, VOCATIX_LISTS_BINARY, "import", "list", "-", static_cast<char*>(nullptr));
    ::_exit(5);
  }
  ::close(errors[1]);
  const std::string rows = dir.Read("rows.csv");
  const size_t half = rows.find('\n', rows.size() / 2) + 1;
  ASSERT_EQ(::write(input[1], rows.data(), half), static_cast<ssize_t>(half));
  // Once the tool has read what was written, it runs (and its handlers are in place).
  for (int unread = 1; unread > 0;) {
    ASSERT_EQ(::ioctl(input[0], FIONREAD, &unread), 0);
    if (unread > 0) ::usleep(10000);
  }
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::write(input[1], rows.data() + half, rows.size() - half), static_cast<ssize_t>(rows.size() - half));
  ::close(input[1]);
  ::close(input[0]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
  ::close(errors[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << ": " << said;
  // Finished meanwhile, or ended where it stood should it not have come to a stop in time.
  const bool finished =
      said.find("vocatix-lists: import into list had finished when SIGTERM came\n") != std::string::npos;
  const bool ended = said.find(
                         "vocatix-lists: import into list was ended by a signal before it finished; "
                         "vocatix-lists check list says what the list holds now\n") != std::string::npos;
  EXPECT_TRUE(finished || ended) << said;
  if (finished) {
    EXPECT_EQ(Employers(), 35);
  }
}

}  // namespace
}  // namespace vx::list_tool
