// An export either holds every employer of the list or is not written at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "employer/employer.h"
#include "employer/employer_list.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool_fixture.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/memory_dos.h"

namespace vx::list_tool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Exporting : ListToolTest {
  std::string dat, ix;

  void SetUp() override {
    dir.Write("sample.csv", SampleCsv(200, 6));
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
    dat = dir.Read("list.DAT");
    ix = dir.Read("list.IX");
  }
  // Changes the list through the engine, as damage would leave it.
  void Damage(const std::function<void(Engine&, FileBlock*)>& change) {
    Engine engine(dos);
    test::StartEngine(engine);
    FileBlock* block = nullptr;
    engine.OpenBlock(block, "list", false, false);
    ASSERT_TRUE(engine.EngineOk);
    change(engine, block);
    engine.CloseBlock(block);
  }
  int Export(std::string& said, const std::string& target) {
    std::ostringstream out, err;
    const int code = vx::list_tool::Export(dos, "list", target, out, err);
    said = err.str();
    return code;
  }
};

TEST_F(Exporting, ADamagedIndexGivesNoExport) {
  struct Case {
    const char* what;
    std::function<void(Engine&, FileBlock*)> damage;
    const char* said;
  };
  auto keyOf = [](Engine& engine, FileBlock* block, int32_t n) {
    EmployerBytes bytes{};
    engine.ReadRecord(block, n, bytes);
    return CompanyKey(DecodeEmployer(bytes), 1);
  };
  const Case cases[] = {
      {"an entry missing", [&](Engine& e, FileBlock* b) { e.RemoveKey(b, 1, 17, keyOf(e, b, 17)); },
       "the index leads to 199 employers, its count says 199 and the data file holds 200"},
      {"an entry twice", [&](Engine& e, FileBlock* b) { e.InsertKey(b, 1, 17, "AAAA"); }, "record 17 has two entries"},
      {"an entry naming record 0", [](Engine& e, FileBlock* b) { e.InsertKey(b, 1, 0, "AAAA"); }, "error 10070"},
      {"an entry naming a freed slot", [](Engine& e, FileBlock* b) { e.RemoveRecord(b, 40); },
       "an entry names the freed slot 40"},
      {"the index's count wrong",
       [](Engine&, FileBlock* b) {
         b->areas[1].entryCount = 1999;
         b->areas[1].headerDirty = true;
       },
       "its count says 1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    Damage(c.damage);
    std::string said;
    EXPECT_EQ(Export(said, dir.File("out.csv")), 1);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("vocatix-lists repair list"), std::string::npos) << said;
    EXPECT_FALSE(dir.Exists("out.csv"));
    EXPECT_FALSE(dir.Exists("out.csv.part"));
  }
}

TEST_F(Exporting, NeverOntoAFileOfTheList) {
  for (const char* target : {"list.DAT", "list.dat", "LIST.IX", "list.DIA"}) {
    SCOPED_TRACE(target);
    std::string said;
    EXPECT_EQ(Export(said, dir.File(target)), 1);
    EXPECT_NE(said.find("is a file of the list"), std::string::npos) << said;
  }
  EXPECT_EQ(dir.Read("list.DAT"), dat);
  EXPECT_EQ(dir.Read("list.IX"), ix);
  EXPECT_FALSE(dir.Exists("list.dat"));
}

TEST_F(Exporting, AnEmptyJournalIsTheSameToCheckAndExport) {
  dir.Write("list.DIA", "");
  std::ostringstream out, err;
  EXPECT_EQ(Check(dos, "list", out, err), 0) << err.str();
  std::string said;
  EXPECT_EQ(Export(said, dir.File("out.csv")), 0) << said;
}

// A change left unfinished is rolled back by the first program that opens the list to change
// it; an export only reads, and says so rather than giving an error number alone.
TEST_F(Exporting, AnUnfinishedChangeSaysToOpenTheListOrRepairItFirst) {
  dir.Write("list.DIA", std::string("\0\x07\x07", 3));
  std::string said;
  EXPECT_EQ(Export(said, dir.File("out.csv")), 1);
  EXPECT_NE(said.find("list holds a change that was not finished"), std::string::npos) << said;
  EXPECT_NE(said.find("open the list in VOCATIX, or run vocatix-lists repair list"), std::string::npos) << said;
  EXPECT_FALSE(dir.Exists("out.csv"));
}

// What a spreadsheet would run as a formula leaves the export with a leading ' before it, and
// an import of the export gives every value back as it was, a ' of its own and all.
using ExportCells = ListToolTest;

TEST_F(ExportCells, FormulaCellsAreGuardedAndReadBackExactly) {
  EmployerRecord e;
  e.FirstName = "@Ann";
  e.LastName = "-Lee";
  e.Title = "+Buyer";
  e.Company = "=HYPERLINK(1)";
  e.Address1 = "'=not a formula";
  e.Address2 = "'s-Hertogenbosch";
  e.Notes1 = "=cmd|' /C calc'!A0";
  e.Notes2 = "=1+2, said \"she\"";
  e.Notes3 = "''twice";
  {
    Engine engine(dos);
    test::StartEngine(engine);
    ASSERT_TRUE(CreateEmployerList(engine, "list").ok());
    FileBlock* list = nullptr;
    ASSERT_TRUE(OpenEmployerList(engine, list, "list", false, false).ok());
    int32_t number = 0;
    ASSERT_TRUE(AddEmployer(engine, list, e, number).ok());
    engine.CloseBlock(list);
  }
  std::ostringstream out, err;
  ASSERT_EQ(Export(dos, "list", dir.File("out.csv"), out, err), 0) << err.str();
  const std::string exported = dir.Read("out.csv");
  const std::string line = exported.substr(exported.find('\n') + 1);
  for (const char* cell :
       {",'@Ann,", ",'-Lee,", ",'+Buyer,", ",'=HYPERLINK(1),", ",''=not a formula,", ",''s-Hertogenbosch,",
        ",'=cmd|' /C calc'!A0,", ",\"'=1+2, said \"\"she\"\"\",", ",'''twice\r\n"})
    EXPECT_NE(line.find(cell), std::string::npos) << cell << " in " << line;

  // Read back, and through a second list, so that every value goes the whole way twice.
  std::string error;
  const auto rows = ParseCsv(exported, error);
  ASSERT_TRUE(rows && rows->size() == 2) << error;
  EXPECT_EQ((*rows)[1].fields, EmployerToFields(e));
  ASSERT_EQ(Import(dos, "again", dir.File("out.csv"), {}, out, err), 0) << err.str();
  ASSERT_EQ(Export(dos, "again", dir.File("again.csv"), out, err), 0) << err.str();
  EXPECT_EQ(dir.Read("again.csv"), exported);

  // A ' that opens a value of another program's file before anything else is the value's own.
  dir.Write("other.csv", "Company,Notes1\n's-Hertogenbosch Bakery,'twas a good year\n");
  ASSERT_EQ(Import(dos, "other", dir.File("other.csv"), {}, out, err), 0) << err.str();
  ASSERT_EQ(Export(dos, "other", dir.File("other-out.csv"), out, err), 0) << err.str();
  const auto other = ParseCsv(dir.Read("other-out.csv"), error);
  ASSERT_TRUE(other && other->size() == 2) << error;
  EXPECT_EQ((*other)[1].fields[6], "'s-Hertogenbosch Bakery");
  EXPECT_EQ((*other)[1].fields[13], "'twas a good year");
}

// Runs the list tool as `vocatix-lists ARGUMENTS`, its standard error to the file `errors`, where
// no allocation may take more than `capMiB`: the sanitizers' allocator refuses a larger one where
// they are built in (they reserve too much address space for a limit), a data limit elsewhere.
// Gives its exit code; -1 when it did not exit (a refused allocation ends it).
int RunToolWithin(size_t capMiB, const std::vector<std::string>& arguments, const std::string& errors) {
  std::vector<std::string> words{VOCATIX_LISTS_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string_view(*variable).substr(0, 13) != "ASAN_OPTIONS=") variables.emplace_back(*variable);
  const char* asan = std::getenv("ASAN_OPTIONS");
  variables.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                      ":allocator_may_return_null=0:max_allocation_size_mb=" + std::to_string(capMiB));
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) ::_exit(126);
    if (!kSanitized) {
      const rlimit limit{capMiB << 20, capMiB << 20};
      ::setrlimit(RLIMIT_DATA, &limit);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A header whose count of slots was damaged upward, to 2^31 - 1 for 200 employers: the export
// refuses the list as before, taking memory for the slots the file holds, not for the count
// (two marks for each of 2^31 slots would take 512 MiB).
TEST_F(Exporting, ADamagedSlotCountTakesNoMemoryOfItsOwn) {
  PutI32(reinterpret_cast<uint8_t*>(dat.data()) + 8, 0x7FFFFFFF);
  dir.Write("list.DAT", dat);
  EXPECT_EQ(RunToolWithin(128, {"export", dir.File("list"), dir.File("out.csv")}, dir.File("said.txt")), 1)
      << dir.Read("said.txt");
  EXPECT_NE(dir.Read("said.txt").find("its count says 200 and the data file holds 2147483647"), std::string::npos)
      << dir.Read("said.txt");
}

// The export is written through the Dos it is given, as the list is read: onto a Dos in memory
// it lands there; a flush that Dos fails leaves the target as it was and nothing beside it.
TEST_F(Exporting, IsWrittenThroughTheDosItIsGiven) {
  MemoryDos memory;
  std::ostringstream out, err;
  ASSERT_EQ(Import(memory, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
  const std::string target = memory.CurrentDirectory() + "/out.csv";
  ASSERT_EQ(vx::list_tool::Export(memory, "list", target, out, err), 0) << err.str();
  EXPECT_EQ(memory.FileBytes("out.csv"), ExportedText("list")) << "the same employers as on the disk";

  memory.PutFile("out.csv", "old");
  FaultDos failing(memory);
  failing.FailNth(DosOp::Commit, 1, dos_error::kDriveNotReady);
  std::ostringstream said;
  EXPECT_EQ(vx::list_tool::Export(failing, "list", target, out, said), 1);
  EXPECT_NE(said.str().find("cannot write " + target), std::string::npos) << said.str();
  EXPECT_EQ(memory.FileBytes("out.csv"), "old");
  EXPECT_EQ(memory.FileBytes("out.csv.part"), std::nullopt);
}

// The Dos finds a file's name without regard to case: a target that only another file's name
// answers to (out.csv for Out.csv) is refused rather than that file replaced.
TEST_F(Exporting, NeverOntoAFileWhoseNameDiffersOnlyInCase) {
  dir.Write("out.csv", "someone's");
  std::string said;
  EXPECT_EQ(Export(said, dir.File("Out.csv")), 1);
  EXPECT_NE(said.find("cannot write " + dir.File("Out.csv") +
                      ": out.csv is there, a name that differs from Out.csv only in case; give another name"),
            std::string::npos)
      << said;
  EXPECT_EQ(dir.Read("out.csv"), "someone's");
  EXPECT_FALSE(dir.Exists("Out.csv"));
  EXPECT_EQ(Export(said, dir.File("out.csv")), 0) << "the file's own name replaces it: " << said;
  EXPECT_NE(dir.Read("out.csv"), "someone's");
}

}  // namespace
}  // namespace vx::list_tool
