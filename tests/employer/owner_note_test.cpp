// The owner note beside a list held open for changing: written by the holder's open, gone at
// its close, and believed only while the process it names is the one that wrote it.
#include "employer/owner_note.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "support/engine_start.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

struct OwnerNotes : ::testing::Test {
  test::TempDir dir;
  PosixDos dos{dir.path()};
};

// The id of a process that has ended (and been waited for).
int64_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(OwnerNotes, TheHoldersOpenWritesItAndItsCloseTakesItAway) {
  Engine engine(dos);
  test::StartEngine(engine);
  ASSERT_TRUE(CreateEmployerList(engine, "jobfile2").ok());
  const ListHolder holder{dos, "VOCATIX"};
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile2", false, true, &holder).ok());
  const std::optional<OwnerNote> note = ReadOwnerNote(dos, "jobfile2.DAT");
  ASSERT_TRUE(note.has_value()) << (dir.Exists("jobfile2.OWN") ? dir.Read("jobfile2.OWN") : "no note");
  EXPECT_EQ(note->program, "VOCATIX");
  EXPECT_EQ(note->process, ::getpid());
  EXPECT_LE(std::time(nullptr) - note->since, 60);
  CloseEmployerList(engine, list, dos);
  EXPECT_TRUE(engine.EngineOk);
  EXPECT_FALSE(dir.Exists("jobfile2.OWN"));

  // A reader's lock is shared: it names no one.
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile2", true, false, &holder).ok());
  EXPECT_FALSE(dir.Exists("jobfile2.OWN"));
  CloseEmployerList(engine, list, dos);
}

// Only a note whose process runs, and is the one that wrote it, is believed; a note that is no
// note is none.
TEST_F(OwnerNotes, StaleOrDamagedNotesCountAsNone) {
  OwnerNote live = NoteOfThisProcess("VOCATIX");
  OwnerNote ended = live, reused = live;
  ended.process = EndedProcess();
  reused.started = live.started + 1;  // this process's id, given to it after the writer's end
  ASSERT_NE(live.started, 0u) << "the host tells a process's start";
  struct Case {
    const char* what;
    std::string text;
    bool believed;
  };
  const Case cases[] = {
      {"this process's note", OwnerNoteText(live), true},
      {"with CR LF line ends and an unknown line",
       "program=VOCATIX\r\nprocess=" + std::to_string(::getpid()) + "\r\nshell=bash\r\nsince=1765721520\r\n", true},
      {"a process that has ended", OwnerNoteText(ended), false},
      {"a process id given to a later process", OwnerNoteText(reused), false},
      {"empty", "", false},
      {"no process", "program=VOCATIX\nsince=1765721520\n", false},
      {"process 0", "program=VOCATIX\nprocess=0\nsince=1765721520\n", false},
      {"a process id that is no number", "program=VOCATIX\nprocess=12x\nsince=1765721520\n", false},
      {"a program name with a control character",
       "program=VOC\x1b[2JATIX\nprocess=" + std::to_string(::getpid()) + "\nsince=1765721520\n", false},
      {"longer than a note", OwnerNoteText(live) + std::string(2000, '#'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("jobfile1.OWN", c.text);
    EXPECT_EQ(ReadOwnerNote(dos, "jobfile1.DAT").has_value(), c.believed);
  }
}

TEST_F(OwnerNotes, ANoteIsTakenAwayOnlyByItsOwnProcess) {
  OwnerNote other = NoteOfThisProcess("vocatix-lists import");
  other.process = ::getppid();
  dir.Write("jobfile1.OWN", OwnerNoteText(other));
  RemoveOwnerNote(dos, "jobfile1.DAT");
  EXPECT_TRUE(dir.Exists("jobfile1.OWN"));
  {
    const HeldOwnerNote note(dos, "jobfile1.DAT", "vocatix-lists repair");
    EXPECT_EQ(ReadOwnerNote(dos, "jobfile1.DAT")->program, "vocatix-lists repair");
  }
  EXPECT_FALSE(dir.Exists("jobfile1.OWN"));
}

}  // namespace
}  // namespace vx
