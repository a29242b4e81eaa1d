// One list, one writer: real processes hold a list open while the tool's commands try it.
#include "list_tool/check_repair/list_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>

#include "employer/employer_list.h"
#include "employer/owner_note.h"
#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "lists/criteria_screen.h"
#include "lists/list_files.h"
#include "screen/headless.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx::list_tool {
namespace {

// A child process that opens a list, says so, and keeps it open until released.
class Holder {
 public:
  // `open` runs in the child and returns whether the list is open; `close` ends it there.
  Holder(std::function<bool()> open, std::function<void()> close) {
    int up[2], down[2];
    // If either pipe cannot be made, no child starts: pid_ stays -1, so Holding() is false and
    // Release() does nothing.
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    // If fork fails it returns -1 and the parent code below still runs; with the write end of `up`
    // closed and no child, the read gets no byte and holding_ stays false.
    pid_ = ::fork();
    // In the child, the list is opened and the result is reported as 'y' or 'n'. The child then
    // blocks until the parent sends a byte or closes its end, and only then runs `close`. It
    // leaves through _exit, so no atexit handlers or static destructors inherited from the test
    // process run there.
    if (pid_ == 0) {
      const char opened = open() ? 'y' : 'n';
      (void)!::write(up[1], &opened, 1);
      char go;
      (void)!::read(down[0], &go, 1);
      close();
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    fromChild_ = up[0];
    toChild_ = down[1];
    char opened = 'n';
    // The parent blocks here until the child has tried its open, so the caller sees the list
    // already held. A child that dies before writing gives a short read and counts as not holding.
    holding_ = ::read(fromChild_, &opened, 1) == 1 && opened == 'y';
  }
  // Releasing in the destructor lets a failed ASSERT leave the test without a child still holding
  // the list.
  ~Holder() { Release(); }
  bool Holding() const { return holding_; }
  void Release() {
    // pid_ <= 0 covers both a holder that never started and one already released.
    if (pid_ <= 0) return;
    (void)!::write(toChild_, "x", 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(toChild_);
    ::close(fromChild_);
    // A second Release, such as the destructor's after an explicit one, then does nothing.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1, toChild_ = -1;
  bool holding_ = false;
};

// Both lists are imported from the same 40-row sample, so every case has a list to hold.
struct ListLocks : ListToolTest {
  void SetUp() override {
    dir.Write("rows.csv", SampleCsv(40, 3));
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "jobfile1", dir.File("rows.csv"), {}, out, err), 0) << err.str();
    ASSERT_EQ(Import(dos, "jobfile2", dir.File("rows.csv"), {}, out, err), 0) << err.str();
  }
  // Files concatenates the data and index files, and the journal file when there is one, so a
  // before/after comparison catches a change to any byte of them.
  std::string Files(const std::string& block) {
    return dir.Read(block + ".DAT") + dir.Read(block + ".IX") +
           (dir.Exists(block + ".DIA") ? dir.Read(block + ".DIA") : "");
  }
};

// The tool opening a list as an import does.
Holder ToolHolds(const std::string& home, const std::string& block) {
  // The engine and DOS are made in the parent and copied into the child's memory by fork. The
  // shared block pointer lets the close lambda see the handle the open lambda set in that same
  // child.
  auto dos = std::make_shared<PosixDos>(home);
  auto engine = std::make_shared<Engine>(*dos);
  auto handle = std::make_shared<FileBlock*>(nullptr);
  return Holder(
      [=] {
        test::StartEngine(*engine);
        return OpenEmployerList(*engine, *handle, block, false, block == "jobfile2").ok();
      },
      [=] { engine->CloseBlock(*handle); });
}

// The program with the list open from its criteria screen (a count or a print job running).
Holder ProgramHolds(const std::string& home, uint16_t listChoice) {
  // Members are initialized in declaration order, so device, dos and clock exist before the
  // console and program that are built on them. The clock fixes the date the program sees.
  struct Run {
    HeadlessDevice device;
    Console console{device};
    PosixDos dos;
    FixedClock clock{Date{1992, 6, 15}};
    Program program{console, dos, clock};
    explicit Run(const std::string& home) : dos(home) {}
  };
  auto run = std::make_shared<Run>(home);
  return Holder(
      [=] {
        SetUpColours(run->program);
        test::StartEngine(run->program.engine);
        // Only for the second list are the extra keys typed before F10. GetSearchCriteria's result
        // is what the child reports as opened.
        if (listChoice == 2) run->device.Type("\rA");
        run->device.Press(key::kF10);
        return GetSearchCriteria(run->program, " To PRINT the List of Employers ", AddMode::NotOffered);
      },
      [=] { CloseListAndBlocks(run->program); });
}

TEST_F(ListLocks, AListInUseIsRefusedByEveryCommandAndNothingChanges) {
  struct Case {
    const char* holder;
    std::string block;
    std::function<Holder(const std::string&)> hold;
    const char* says;  // who has it, as the owner note tells (an open without a holder leaves none)
  };
  // A case whose `says` starts with ':' expects text from an owner note; the first case expects
  // the message given when no note exists.
  const Case holders[] = {
      {"an open without a note", "jobfile2", [](const std::string& home) { return ToolHolds(home, "jobfile2"); },
       " (VOCATIX or vocatix-lists); nothing was done"},
      {"the program on the shipped list", "jobfile1", [](const std::string& home) { return ProgramHolds(home, 1); },
       ": open in VOCATIX since "},
      {"the program on the additional list", "jobfile2", [](const std::string& home) { return ProgramHolds(home, 2); },
       ": open in VOCATIX since "},
  };
  for (const Case& c : holders) {
    SCOPED_TRACE(c.holder);
    // The snapshot is taken before the holder starts, so the later comparison also covers anything
    // the holder's own open and close wrote.
    const std::string before = Files(c.block);
    Holder holder = c.hold(dir.path());
    ASSERT_TRUE(holder.Holding());
    // The commands run in the test process through the fixture's dos, on the same directory the
    // child holds.
    const std::function<int(std::ostream&, std::ostream&)> commands[] = {
        [&](std::ostream& o, std::ostream& e) { return Import(dos, c.block, dir.File("rows.csv"), {}, o, e); },
        [&](std::ostream& o, std::ostream& e) { return Repair(dos, c.block, o, e); },
        [&](std::ostream& o, std::ostream& e) { return Export(dos, c.block, dir.File("out.csv"), o, e); },
        [&](std::ostream& o, std::ostream& e) { return Check(dos, c.block, o, e); },
    };
    for (const auto& command : commands) {
      std::ostringstream out, err;
      EXPECT_EQ(command(out, err), 1);
      EXPECT_NE(err.str().find(c.block + " is in use by another program" + c.says), std::string::npos) << err.str();
      // The main-menu advice is checked only when the message came from an owner note.
      if (c.says[0] == ':') {
        EXPECT_NE(err.str().find("; free again once it is back at its main menu; nothing was done"), std::string::npos)
            << err.str();
      }
      EXPECT_EQ(err.str().find("repair " + c.block), std::string::npos) << "a busy list is not damaged: " << err.str();
    }
    // A refused Export must not even create its output file.
    EXPECT_FALSE(dir.Exists("out.csv"));
    holder.Release();
    // The comparison runs after Release, so the holder's close is checked as well as the refused
    // commands.
    EXPECT_EQ(Files(c.block), before) << "nothing changed, and the holder's close rewrote nothing stale";
    EXPECT_FALSE(dir.Exists(c.block + ".OWN")) << "the note goes with the holder's close";
    std::ostringstream out, err;
    // Once released, the list must pass Check, so the holding and refusals left it sound.
    EXPECT_EQ(Check(dos, c.block, out, err), 0) << err.str();
  }
}

// The message names the holder and the time it opened the list, from the owner note; with the
// day when that was not today.
TEST_F(ListLocks, TheInUseMessageSaysWhoHasTheListSinceWhen) {
  // TZ is saved and then forced to UTC, so times in the message are formatted in the same zone the
  // expected text assumes; it is restored at the end.
  const char* zone = std::getenv("TZ");
  const std::string savedZone = zone ? zone : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const std::time_t now = std::time(nullptr);
  // now - now % 86400 is the start of the current UTC day; 14 * 3600 + 2 * 60 = 50520 seconds is
  // added. For example, now = 100000 gives 86400 + 50520 = 136920. The result may lie after now;
  // it is only written into the note.
  const std::time_t today = now - now % 86400 + 14 * 3600 + 2 * 60;  // 14:02 UTC
  char yesterday[16];
  const std::time_t dayBefore = today - 86400;
  // The date of the day before, in the %Y-%m-%d form the second case expects after "on".
  std::strftime(yesterday, sizeof yesterday, "%Y-%m-%d", std::gmtime(&dayBefore));
  struct Case {
    const char* program;
    std::time_t since;
    std::string says;
  };
  const Case cases[] = {
      {"VOCATIX", today, "open in VOCATIX since 14:02; free again once it is back at its main menu"},
      {"VOCATIX", dayBefore,
       "open in VOCATIX since 14:02 on " + std::string(yesterday) + "; free again once it is back at its main menu"},
      {"vocatix-lists import", today, "open in vocatix-lists import since 14:02; free again once it has finished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // The note is written straight to the .OWN file, so InUseMessage reads it while no process
    // holds the list. `since` is overridden to choose between the same-day and other-day forms.
    OwnerNote note = NoteOfThisProcess(c.program);
    note.since = c.since;
    dir.Write("jobfile2.OWN", OwnerNoteText(note));
    EXPECT_EQ(InUseMessage(dos, "jobfile2"), "jobfile2 is in use by another program: " + c.says + "; nothing was done");
  }
  // TZ is put back as it was, or removed if it was unset, and tzset reloads it.
  zone ? ::setenv("TZ", savedZone.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

// The tool's own changes name it while they hold the list, and take the note away at the end.
TEST_F(ListLocks, AnImportAndARepairNameThemselvesWhileTheyHoldTheList) {
  // Each command takes its Dos as a parameter so the loop can pass the watching FaultDos.
  const std::function<int(Dos&)> commands[] = {
      [&](Dos& d) {
        std::ostringstream o, e;
        return Import(d, "jobfile2", dir.File("rows.csv"), {}, o, e);
      },
      [&](Dos& d) {
        std::ostringstream o, e;
        return Repair(d, "jobfile2", o, e);
      },
  };
  const char* names[] = {"vocatix-lists import", "vocatix-lists repair"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    // `watching` passes each operation to the fixture's dos and calls OnCall first. At the first
    // Commit it reads the owner note through the unwatched dos and keeps the program name; later
    // commits leave `named` as it is.
    FaultDos watching(dos);
    std::string named;
    watching.OnCall([&](DosOp op, int) {
      if (op == DosOp::Commit && named.empty())
        if (const auto note = ReadOwnerNote(dos, "jobfile2.DAT")) named = note->program;
    });
    EXPECT_EQ(commands[i](watching), 0);
    EXPECT_EQ(named, names[i]);
    // After a successful command the note file must be gone.
    EXPECT_FALSE(dir.Exists("jobfile2.OWN"));
  }
}

// Two imports started together: one may be refused, but every import that says it added its
// employers did, and the list stays sound.
TEST_F(ListLocks, TwoImportsAtOnceLoseNothing) {
  // A larger sample makes each import long enough for the two to overlap.
  dir.Write("many.csv", SampleCsv(300, 8));
  // The race is run three times to give an overlap more chances.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round starts with no list, so the row count afterwards depends only on how many imports
    // succeeded in that round.
    for (const char* f : {"jobfile2.DAT", "jobfile2.IX", "jobfile2.DIA"}) std::remove(dir.File(f).c_str());
    // The pipe is a start gate: each child blocks reading one byte, and the parent's two-byte
    // write frees both at about the same moment.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      if (child == 0) {
        char go;
        (void)!::read(start[0], &go, 1);
        PosixDos childDos(dir.path());
        std::ostringstream out, err;
        const int code = Import(childDos, "jobfile2", dir.File("many.csv"), {}, out, err);
        // 0 imported, 1 refused as in use, 2 anything else (its message kept for the test).
        if (code != 0 && err.str().find("in use by another program") == std::string::npos) {
          // The child's streams end with it, so an unexpected message is kept in a file for the
          // parent's failure text.
          dir.Write("child.err", err.str());
          ::_exit(2);
        }
        ::_exit(code == 0 ? 0 : 1);
      }
    }
    (void)!::write(start[1], "xx", 2);
    int imported = 0;
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      // A signal, or an exit code of 2, fails the round.
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
          << "an import failed otherwise: " << (dir.Exists("child.err") ? dir.Read("child.err") : "(no message)");
      // Only children that exited 0 count as having imported.
      imported += WEXITSTATUS(status) == 0;
    }
    ::close(start[0]);
    ::close(start[1]);
    // At least one import must win; both may win when one ran after the other had finished.
    ASSERT_GE(imported, 1);
    std::ostringstream out, err;
    ASSERT_EQ(Check(dos, "jobfile2", out, err), 0) << err.str();
    ASSERT_EQ(Export(dos, "jobfile2", dir.File("all.csv"), out, err), 0);
    const std::string all = dir.Read("all.csv");
    // One line is the header. For example, two successful imports must leave 2 * 300 = 600
    // employer lines.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n') - 1, 300 * imported);
  }
}

}  // namespace
}  // namespace vx::list_tool
