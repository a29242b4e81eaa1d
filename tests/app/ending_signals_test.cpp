// Ending by a signal, in processes of their own: the program told to end while it waits for a
// key after a change to a list that keeps no journal leaves that list closed (it opens again
// without repair and holds the change); a list file cut short under the program by another
// one ends it with the list's message instead of a core dump.
#include "host/ending_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "app/operations.h"
#include "app/vocatix.h"
#include "browse/browser.h"
#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"

namespace vx {
namespace {

// How a child process ended, and what it wrote to its standard error.
struct ChildEnd {
  int status = 0;
  std::string errors;
};

// Runs `body` in a forked child whose standard error goes to the parent. `waiting` runs in the
// parent, with the child's pid, once the child has written a byte to its end of the `ready`
// pipe (never, when -1 is given for it).
ChildEnd RunChild(const std::function<void(int ready)>& body, const std::function<void(pid_t)>& waiting) {
  int errors[2], ready[2];
  if (::pipe(errors) != 0 || ::pipe(ready) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::close(ready[0]);
    body(ready[1]);
    ::_exit(3);  // the body ended on its own
  }
  ::close(errors[1]);
  ::close(ready[1]);
  char byte = 0;
  if (::read(ready[0], &byte, 1) == 1) waiting(pid);
  ::close(ready[0]);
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

std::vector<std::string> Companies(Program& program, const std::string& block, uint16_t& openError) {
  Engine engine(program.dos);
  test::StartEngine(engine);
  FileBlock* list = nullptr;
  std::vector<std::string> found;
  openError = OpenEmployerList(engine, list, block, true, false).error;
  if (openError != 0) return found;
  std::string key;
  int32_t number = 0;
  EmployerBytes bytes{};
  engine.ResetPosition(list, kCompanyIndex);
  while (true) {
    engine.StepForward(list, kCompanyIndex, number, key);
    if (!engine.EngineOk) break;
    engine.ReadRecord(list, number, bytes);
    found.push_back(DecodeEmployer(bytes).Company);
  }
  engine.CloseBlock(list);
  return found;
}

// The shipped list keeps no journal: an employer added after the modify key is in the files
// only once the list is closed. SIGTERM or SIGHUP at the browser's next key wait must not
// leave it "not closed properly".
TEST(EndingSignals, AnEndingSignalClosesTheOpenListFirst) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    test::TestProgram t;
    test::WriteList(t.program, "jobfile1", {{"Acme", "Lee", "OH", "A"}});
    const ChildEnd end = RunChild(
        [&](int ready) {
          CatchEndingSignals(nullptr);
          InstallOperations(t.program);
          // The signal can come only while the browser waits: blocked until then.
          sigset_t ending, before;
          sigemptyset(&ending);
          sigaddset(&ending, signal);
          ::sigprocmask(SIG_BLOCK, &ending, &before);
          t.device.Press({key::kReturn, '1', key::kF10, kModifyKey, 'a'});
          t.device.Press({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown});  // to Company
          t.device.Type("Zulu");
          t.device.Press({key::kF10, key::kEsc});
          t.device.Press(key::kEsc);  // read once the signal has come: never acted on
          t.device.OnWait([&](const Screen&) {
            if (t.device.KeysLeft() != 1) return;
            (void)!::write(ready, "w", 1);
            ::sigsuspend(&before);
          });
          try {
            RunVocatix(t.program);
          } catch (const ProgramEnding& ending) {
            EndBySignal(ending.Signal());
          } catch (const std::exception&) {
          }
        },
        [&](pid_t child) { ::kill(child, signal); });
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal)
        << "signal " << signal << ": status " << end.status << " " << end.errors;
    uint16_t openError = 0;
    const std::vector<std::string> companies = Companies(t.program, "jobfile1", openError);
    EXPECT_EQ(openError, 0) << "signal " << signal << ": the list opens without repair";
    EXPECT_EQ(companies, (std::vector<std::string>{"Acme", "Zulu"})) << "signal " << signal;
  }
}

void SayLastWords() { (void)!::write(STDERR_FILENO, "last words\n", 11); }

// A program stuck in a write that never returns (a printer that takes nothing) never reaches
// the keyboard: the signal still ends it, after its last words (the terminal given back).
// A printer port on a pipe whose reader went away: the write fails like any other, and the
// program goes on to report it instead of dying of SIGPIPE.
TEST(EndingSignals, AWriteToAPipeNobodyReadsIsAFailedWrite) {
  const ChildEnd end = RunChild(
      [](int) {
        CatchEndingSignals(nullptr);
        int pipe[2];
        if (::pipe(pipe) != 0) ::_exit(4);
        ::close(pipe[0]);
        PosixDos dos("/");
        const auto written = dos.Write(pipe[1], "x", 1);
        ::_exit(written.ok() ? 5 : written.error == dos_error::kWriteFault ? 0 : 6);
      },
      [](pid_t) {});
  ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status);
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

TEST(EndingSignals, AProgramStuckInAWriteIsEndedAllTheSame) {
  const ChildEnd end = RunChild(
      [](int ready) {
        CatchEndingSignals(SayLastWords);
        int full[2];
        if (::pipe(full) != 0) return;
        ::fcntl(full[1], F_SETFL, O_NONBLOCK);
        const char bytes[4096] = {};
        while (::write(full[1], bytes, sizeof bytes) > 0) {
        }
        ::fcntl(full[1], F_SETFL, 0);
        (void)!::write(ready, "w", 1);
        while (::write(full[1], bytes, 1) < 0 && errno == EINTR) {
        }
      },
      [](pid_t child) { ::kill(child, SIGTERM); });
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << "status " << end.status;
  EXPECT_EQ(end.errors, "last words\n");
}

// Another program cuts the list's data file short while this one reads it through a mapping:
// the bus error ends the program with the list's message and exit status 1, no core dump.
TEST(EndingSignals, AListFileCutShortUnderTheProgramEndsItWithTheListsMessage) {
  test::TestProgram t;
  std::vector<test::Employer> employers;
  for (int i = 0; i < 40; ++i) employers.push_back({"Company " + std::to_string(100 + i), "Lee", "OH", "A"});
  test::WriteList(t.program, "jobfile1", employers);
  const ChildEnd end = RunChild(
      [&](int) {
        CatchEndingSignals(nullptr);
        SetCutShortMessage(CutShortListMessage());
        Engine& engine = t.program.engine;
        test::StartEngine(engine);
        FileBlock* list = nullptr;
        if (!OpenEmployerList(engine, list, "jobfile1", true, false).ok()) return;
        EmployerBytes bytes{};
        engine.ReadRecord(list, 1, bytes);  // the file is read through its mapping from here on
        if (::truncate(t.dir.File("jobfile1.DAT").c_str(), 100) != 0) return;
        engine.ReadRecord(list, 40, bytes);  // in a page past the file's new end
      },
      [](pid_t) {});
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == kCutShortExit)
      << "status " << end.status << ": " << end.errors.substr(0, 2000);
  EXPECT_EQ(end.errors,
            "vocatix: a list could not be read: error 10070: a file of the list is shorter than it should be\n");
}

}  // namespace
}  // namespace vx
