/*
 * Tests the list tool's CSV reading and writing, the conversion of CSV rows to employer records in
 * CP437 with each field checked, and the Import, Export, Check and Repair commands on lists in a
 * scratch directory. The ListTool fixture shares one pair of output streams across a test's
 * commands and prints the error stream when a command fails. Its InKeyOrder helper rebuilds, from
 * a CSV, the order in which an export lists the rows, so round trips compare line by line. Damage
 * is made by overwriting header bytes or index pages, or by driving the engine beneath the
 * commands. The last test reruns a journaled import in a child process that ends itself at each
 * change in turn.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "employer/employer.h"
#include "employer/employer_list.h"
#include "host/posix_dos.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool_fixture.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "support/engine_probe.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"
#include "support/kill_switch.h"

namespace vx::list_tool {
namespace {

TEST(Csv, QuotingAndLineEnds) {
  std::string error;
  const auto rows = ParseCsv(
      "\xEF\xBB\xBF"
      "a,b,c\r\n\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\n\nlast,,\n",
      error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].fields, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ((*rows)[1].fields, (std::vector<std::string>{"x, y", "say \"hi\"", "two\nlines"}));
  EXPECT_EQ((*rows)[2].line, 5) << "the quoted line end counts";
  EXPECT_EQ((*rows)[2].fields, (std::vector<std::string>{"last", "", ""}));
  // Only fields holding a comma or quote get quoted, with inner quotes doubled. An empty last
  // field leaves a trailing comma, and the line ends in CRLF.
  EXPECT_EQ(CsvLine({"plain", "a,b", "q\"q", ""}), "plain,\"a,b\",\"q\"\"q\",\r\n");

  struct Bad {
    const char* text;
    const char* message;
  };
  // Each message gives the line where the problem is found, counting from 1.
  const Bad bad[] = {{"a\n\"open", "line 2: a quoted field is not closed"},
                     {"a\n\"x\"y", "line 2: text after a closing quote"},
                     {"a\nb\nx\"y", "line 3: a quote inside an unquoted field"}};
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParseCsv(b.text, error));
    EXPECT_EQ(error, b.message);
  }
}

TEST(EmployerRows, CharactersCp437LacksTakeTheirPlainFormOrAQuestionMark) {
  struct Case {
    std::string company;  // UTF-8
    std::string stored;   // CP437
    size_t unmapped;
  };
  // `stored` is the CP437 text expected in Company. `unmapped` is how many characters became '?',
  // which RowToEmployer reports through its last argument.
  const Case cases[] = {
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       0},  // Łódź
      {"Caf\xC3\xA9 \xE2\x80\x94 Stra\xC3\x9F"
       "e \xE2\x82\xAC",
       "Caf\x82 - Stra\xE1"
       "e EUR",
       0},
      {"\xD0\x96uk \xE6\x9D\xB1", "?uk ?", 2},  // Cyrillic and CJK have no plain form
      // Latin letters past the table's (Vietnamese, pinyin): the letter without its marks.
      {"Nguy\xE1\xBB\x85n Th\xE1\xBB\x8B H\xC6\xB0\xC6\xA1ng", "Nguyen Thi Huong", 0},
      {"L\xC7\x9A \xC7\x8Eo \xC9\x99", "Lu ao ?", 1},  // ǚ, ǎ; ə has none
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rows = ParseCsv("Company,LastName\n\"" + c.company + "\",Smith\n", error);
    ASSERT_TRUE(rows) << error;
    // LastName is included so the header maps to known columns.
    const auto columns = MapHeader((*rows)[0], error);
    ASSERT_TRUE(columns);
    size_t unmapped = 0;
    const auto employer = RowToEmployer((*rows)[1], *columns, error, &unmapped);
    ASSERT_TRUE(employer) << error;
    EXPECT_EQ(employer->Company, c.stored);
    EXPECT_EQ(unmapped, c.unmapped) << c.company;
  }
}

TEST(EmployerRows, EveryFieldIsChecked) {
  const std::string header = "Company,LastName,State,JobFunctions,Locked,Salutation\n";
  struct Case {
    std::string row;
    std::string error;  // empty: accepted
  };
  // Each row is checked alone under the same six-column header; an empty `error` means the row
  // must be accepted.
  const Case cases[] = {
      {"Acme,Smith,OH,ACE,1,Mr", ""},
      {"Caf\xC3\xA9 Ol\xC3\xA9,,OT,O,,", ""},
      {std::string(32, 'C') + ",Smith,OH,A,0,", "line 2: Company is longer than 31 characters"},
      {"Acme,\"Smith\nJr\",OH,A,0,", "line 2: LastName holds a line break: fields cannot hold line breaks"},
      {"Acme \xC0\xAF,Smith,OH,A,0,", "line 2: Company holds bytes that are not UTF-8"},
      {"Acme,Smith,XX,A,0,", "line 2: State \"XX\" is not a state code"},
      {"Acme,Smith,OH,AB,0,", "line 2: JobFunctions may hold only the letters ACEFGHILMO, not \"AB\""},
      {"Acme,Smith,OH,A,yes,", "line 2: Locked must be 0 or 1, not \"yes\""},
      {"Acme,Smith,OH,A,0,Mx", "line 2: Salutation must be Mr, Ms, Dr, Sr or empty, not \"Mx\""},
      {"Acme,Smith,OH", "line 2: 3 fields where the header names 6"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rows = ParseCsv(header + c.row + "\n", error);
    ASSERT_TRUE(rows) << error;
    const auto columns = MapHeader((*rows)[0], error);
    ASSERT_TRUE(columns);
    const auto employer = RowToEmployer((*rows)[1], *columns, error);
    if (c.error.empty()) {
      ASSERT_TRUE(employer) << error;
      // StateNumber must agree with the State code, and Phone, absent from the header, must come
      // out empty.
      EXPECT_EQ(employer->StateNumber, StateNumberOf(employer->State));
      EXPECT_EQ(employer->Phone, "") << "a missing column is empty";
    } else {
      EXPECT_FALSE(employer) << c.row;
      EXPECT_EQ(error, c.error);
    }
  }
  std::string error;
  // An unknown column is refused by name; a repeated column is refused too, with its message not
  // checked here.
  EXPECT_FALSE(MapHeader(CsvRow{1, {"Company", "Colour"}}, error));
  EXPECT_EQ(error, "line 1: unknown column \"Colour\"");
  EXPECT_FALSE(MapHeader(CsvRow{1, {"Company", "Company"}}, error));
}

// The export builds each line in place; it is the line of the record's sixteen fields, for
// every CP437 character in every field and for values that need quotes or a guard.
TEST(EmployerRows, AnExportLineIsTheLineOfTheFields) {
  std::string everyByte;
  // Byte 0 is left out. The two halves give values of 120 and 135 bytes, so between them every
  // other CP437 byte appears in a field.
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string values[] = {"",
                                "Acme",
                                "=SUM(A1)",
                                "a \"quoted\", value",
                                everyByte.substr(0, 120),
                                everyByte.substr(120),
                                "'s-Hertogenbosch"};
  for (const std::string& value : values) {
    EmployerRecord record;
    // Locked follows the parity of the value's length, so the flag varies across values.
    record.Locked = value.size() % 2;
    for (std::string* field : {&record.Salutation, &record.FirstName, &record.LastName, &record.Company,
                               &record.Address2, &record.JobFunctions, &record.Notes1, &record.Notes3})
      *field = value;
    // The line starts with text so that AppendEmployerCsvLine is seen to append rather than
    // replace.
    std::string line = "before\r\n";
    AppendEmployerCsvLine(line, record);
    EXPECT_EQ(line, "before\r\n" + CsvLine(EmployerToFields(record))) << value;
  }
}

// `out` and `err` collect everything a test's commands print.
struct ListTool : ListToolTest {
  std::ostringstream out, err;

  std::string Path(const std::string& name) { return dir.File(name); }
  // Run prints the whole collected error stream when a command fails, earlier messages included.
  int Run(int code) {
    if (code != 0) std::cerr << err.str();
    return code;
  }
  // The sample's rows in the order the company index gives them.
  static std::vector<std::string> InKeyOrder(const std::string& csv, size_t firstRows = SIZE_MAX) {
    std::string error;
    const auto rows = ParseCsv(csv, error);
    const auto columns = MapHeader(rows->front(), error);
    std::vector<std::pair<std::string, size_t>> keyed;
    for (size_t i = 1; i < rows->size() && i <= firstRows; ++i)
      keyed.emplace_back(CompanyKey(*RowToEmployer((*rows)[i], *columns, error), 1), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (const auto& [key, i] : keyed)
      lines.push_back(CsvLine(EmployerToFields(*RowToEmployer((*rows)[i], *columns, error))));
    return lines;
  }
  // Splits an export after its header into CRLF-ended lines, each keeping its CRLF, so they
  // compare with CsvLine output. For example, "H\r\nA\r\nB\r\n" gives {"A\r\n", "B\r\n"}.
  static std::vector<std::string> Rows(const std::string& csv) {
    std::vector<std::string> lines;
    size_t at = csv.find("\r\n") + 2;
    while (at < csv.size()) {
      const size_t end = csv.find("\r\n", at);
      lines.push_back(csv.substr(at, end + 2 - at));
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(ListTool, SampleImportExportRoundTrip) {
  ASSERT_EQ(Run(Sample(400, 7, Path("sample.csv"), out, err)), 0);
  const std::string sample = dir.Read("sample.csv");
  // The same arguments must give the same text, and a different second argument must give
  // different text.
  EXPECT_EQ(SampleCsv(400, 7), sample) << "deterministic";
  EXPECT_NE(SampleCsv(400, 8), sample);
  ASSERT_EQ(Run(Import(dos, "jobfile1", Path("sample.csv"), {}, out, err)), 0);
  EXPECT_FALSE(dir.Exists("jobfile1.DIA")) << "the shipped list is not journaled";
  ASSERT_EQ(Run(Export(dos, "jobfile1", Path("export.csv"), out, err)), 0);
  EXPECT_EQ(Rows(dir.Read("export.csv")), InKeyOrder(sample));
  EXPECT_EQ(Run(Check(dos, "jobfile1", out, err)), 0);

  // What the sample is for: every state, every job function, locks, blank and repeated
  // companies, lower- and upper-case names.
  std::string error;
  const auto rows = ParseCsv(sample, error);
  const auto columns = MapHeader(rows->front(), error);
  std::set<std::string> states, companies;
  std::set<char> functions;
  int locked = 0, blank = 0, repeated = 0, lower = 0, upper = 0;
  for (size_t i = 1; i < rows->size(); ++i) {
    const EmployerRecord r = *RowToEmployer((*rows)[i], *columns, error);
    states.insert(r.State);
    functions.insert(r.JobFunctions.begin(), r.JobFunctions.end());
    locked += r.IsLocked();
    blank += r.Company.empty();
    // A company counts as repeated only from its second appearance on.
    if (!r.Company.empty() && !companies.insert(r.Company).second) ++repeated;
    // `lower` counts names without an uppercase letter, and `upper` names without a lowercase one.
    // A name with no letters counts in both.
    lower += !r.Company.empty() && std::all_of(r.Company.begin(), r.Company.end(),
                                               [](char c) { return !std::isupper(static_cast<unsigned char>(c)); });
    upper += !r.Company.empty() && std::all_of(r.Company.begin(), r.Company.end(),
                                               [](char c) { return !std::islower(static_cast<unsigned char>(c)); });
  }
  EXPECT_EQ(states.size(), 52u);
  // Ten function letters, as many as JobFunctions allows.
  EXPECT_EQ(functions.size(), 10u);
  EXPECT_GT(locked, 0);
  EXPECT_GT(blank, 0);
  EXPECT_GT(repeated, 0);
  EXPECT_GT(lower, 0);
  EXPECT_GT(upper, 0);
}

TEST_F(ListTool, AFailedImportWritesNothing) {
  // The third line is bad, yet the good second line must not be written either; Import writes
  // nothing unless every row passes.
  dir.Write("bad.csv", "Company,State\nAcme,OH\nBeta,ZZ\n");
  EXPECT_EQ(Import(dos, "jobfile2", Path("bad.csv"), {}, out, err), 1);
  EXPECT_NE(err.str().find("line 3: State \"ZZ\" is not a state code"), std::string::npos) << err.str();
  EXPECT_FALSE(dir.Exists("jobfile2.DAT"));
  EXPECT_EQ(Import(dos, "jobfile2", Path("missing.csv"), {}, out, err), 1);
}

TEST_F(ListTool, CheckFindsDamageAndRepairMendsWhatItCan) {
  ASSERT_EQ(Run(Sample(300, 3, Path("sample.csv"), out, err)), 0);
  ASSERT_EQ(Run(Import(dos, "list", Path("sample.csv"), {}, out, err)), 0);
  // Clean copies are kept so each later damage starts from an undamaged list.
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  auto damaged = [&](const std::string& expected) {
    std::ostringstream o, e;
    EXPECT_EQ(Check(dos, "list", o, e), 1);
    EXPECT_NE(e.str().find(expected), std::string::npos) << e.str();
  };

  // A record without its index entry, and the in-use flag of an unclosed change.
  {
    Engine engine(dos);
    test::StartEngine(engine);
    FileBlock* block = nullptr;
    // The engine is used directly to remove record 17's index key while its record stays. The
    // block is written back and its cached pages dropped before the close.
    engine.OpenBlock(block, "list", false, false);
    EmployerBytes bytes{};
    engine.ReadRecord(block, 17, bytes);
    engine.RemoveKey(block, 1, 17, CompanyKey(DecodeEmployer(bytes), 1));
    ASSERT_TRUE(engine.EngineOk);
    ASSERT_EQ(EngineProbe::WriteBackBlock(engine, *block, false), 0);
    // ...and the program stops here, never closing the list.
    EngineProbe::DropBlockPages(engine, *block);
    engine.CloseAllBlocks();
  }
  std::string unclosed = dir.Read("list.DAT");
  // Sets the same byte the replacement test names as the in-use flag; Check must report it
  // alongside the missing key.
  unclosed[20] = 1;
  dir.Write("list.DAT", unclosed);
  damaged("record 17");
  damaged("the in-use flag is set");
  ASSERT_EQ(Run(Repair(dos, "list", out, err)), 0);
  EXPECT_EQ(Run(Check(dos, "list", out, err)), 0) << "repair mends both";
  ASSERT_EQ(Run(Export(dos, "list", Path("after.csv"), out, err)), 0);
  EXPECT_EQ(Rows(dir.Read("after.csv")).size(), 300u) << "every record kept";

  // A wrong link in the free chain.
  std::string chain = dat;
  // Puts 9999 in the first 32-bit value of the clean data file and 1 in the second. Check then
  // names slot 9999 in the free chain.
  PutI32(reinterpret_cast<uint8_t*>(chain.data()), 9999);
  PutI32(reinterpret_cast<uint8_t*>(chain.data()) + 4, 1);
  dir.Write("list.DAT", chain);
  // The clean index goes back too, since the previous repair rewrote both files.
  dir.Write("list.IX", ix);
  damaged("the free chain holds slot 9999");
  ASSERT_EQ(Run(Repair(dos, "list", out, err)), 0) << "each slot's own link tells freed slots from records";
  EXPECT_EQ(Run(Check(dos, "list", out, err)), 0);
  ASSERT_EQ(Run(Export(dos, "list", Path("after.csv"), out, err)), 0);
  EXPECT_EQ(Rows(dir.Read("after.csv")).size(), 300u) << "every record kept";

  // A page with too many items.
  dir.Write("list.DAT", dat);
  std::string page = ix;
  const size_t pageSize = static_cast<size_t>(PageSize(31));
  // Writes 63 as a 16-bit count at the start of the index page one page size in, which Check
  // reports as page 1.
  PutU16(reinterpret_cast<uint8_t*>(page.data()) + pageSize, 63);
  dir.Write("list.IX", page);
  damaged("page 1 is damaged");
}

// Characters CP437 cannot hold are never dropped unnoticed: the import says how many became "?"
// and how many took a plain form.
TEST_F(ListTool, ImportCountsTheCharactersThatBecameQuestionMarks) {
  // Two characters have no CP437 form at all and one takes a plain form, matching the three lines
  // expected.
  dir.Write("names.csv", "Company,LastName\n\xD0\x96uk,\xE6\x9D\xB1\nCaf\xC3\xA9 \xE2\x82\xAC,Smith\n");
  ASSERT_EQ(Run(Import(dos, "list", Path("names.csv"), {}, out, err)), 0);
  EXPECT_EQ(out.str(),
            "imported 2 employers into list\n2 characters with no CP437 form became \"?\"\n"
            "1 character with no CP437 code took a plain form (such as \xE2\x82\xAC as EUR)\n");
}

// A header that gives another record length or other indexes: import refuses the list and
// writes nothing; export reads its employers as an employer list's, never past a record (before,
// a record length of 1000 made export overrun its record and import store whatever lay behind
// its record in the file).
TEST_F(ListTool, FilesOfAnotherShapeAreNeverReadPastARecord) {
  dir.Write("one.csv", "Company,State\nAcme,OH\n");
  ASSERT_EQ(Run(Import(dos, "list", Path("one.csv"), {}, out, err)), 0);
  const std::string dat = dir.Read("list.DAT");
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  // Each case overwrites one 32-bit value in the data header of a one-employer list: the one at 12
  // or the one at 16, as the case names say.
  const Case cases[] = {{"record length 1000", 12, 1000}, {"record length 21", 12, 21}, {"two indexes", 16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = dat;
    PutI32(reinterpret_cast<uint8_t*>(damaged.data()) + c.offset, c.value);
    dir.Write("list.DAT", damaged);
    std::ostringstream o, e;
    // Export still succeeds and reads the one employer in the employer record shape, giving Acme
    // and OH only.
    EXPECT_EQ(Export(dos, "list", Path("out.csv"), o, e), 0) << e.str();
    EXPECT_EQ(Rows(dir.Read("out.csv")), std::vector<std::string>{"0,,,,,,Acme,,,OH,,,,,,\r\n"});
    EXPECT_EQ(Import(dos, "list", Path("one.csv"), {}, o, e), 1);
    EXPECT_NE(e.str().find("is not a list of employers"), std::string::npos) << e.str();
    EXPECT_NE(e.str().find("(vocatix-lists repair list sets the header right)"), std::string::npos) << e.str();
    // The refused import must leave the damaged file byte for byte as it was.
    EXPECT_EQ(dir.Read("list.DAT"), damaged) << "nothing written";
  }
}

TEST_F(ListTool, CheckPrintsCompanyNamesInUtf8) {
  dir.Write("cafe.csv", "Company,State\nCaf\xC3\xA9 Ol\xC3\xA9,OH\n");
  ASSERT_EQ(Run(Import(dos, "list", Path("cafe.csv"), {}, out, err)), 0);
  Engine engine(dos);
  test::StartEngine(engine);
  FileBlock* block = nullptr;
  engine.OpenBlock(block, "list", false, false);
  // The key is the stored CP437 company uppercased and padded to 31, which removes record 1's
  // entry. Check must print that name in UTF-8.
  engine.RemoveKey(block, 1, 1, PadToWidth("CAF\x82 OL\x82", 31));  // the record without its entry
  ASSERT_TRUE(engine.EngineOk) << engine.EngineError;
  engine.CloseBlock(block);
  std::ostringstream o, e;
  EXPECT_EQ(Check(dos, "list", o, e), 1);
  EXPECT_NE(e.str().find("CAF\xC3\xA9 OL\xC3\xA9"), std::string::npos) << e.str();
}

// A journaled import in a child process that ends itself at the n-th write or flush, for
// every n the import reaches: afterwards there is no list, or the next open (which rolls
// back) leaves a sound one holding the first rows of the CSV, whole employers only, more of
// them the later the kill.
TEST_F(ListTool, AJournaledImportKilledAtEveryWriteOrFlushLeavesAWholePrefix) {
  // `lastPrefix` holds the row count the previous kill left. n rises until the child's import
  // exits 0.
  const std::string sample = SampleCsv(10, 11);
  dir.Write("sample.csv", sample);
  size_t lastPrefix = 0;
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    ASSERT_LT(n, 1000) << "the import must end";
    // All four files go, so each run starts with no list and no journal.
    for (const char* f : {"jobfile2.DAT", "jobfile2.IX", "jobfile2.DIA", "jobfile2.NEW"})
      std::remove(dir.File(f).c_str());
    const test::ChildEnd end = test::RunInChild([&] {
      std::ostringstream o, e;
      PosixDos childPosix(dir.path());
      FaultDos childDos(childPosix);
      test::KillAtChange(childDos, n);
      ImportOptions oneByOne;  // the smallest batches: one employer, then as many as are in
      oneByOne.batchRows = 1;
      return Import(childDos, "jobfile2", dir.File("sample.csv"), oneByOne, o, e);
    });
    // Only a kill or a normal exit is acceptable.
    ASSERT_NE(end, test::ChildEnd::Failed);
    if (end == test::ChildEnd::Killed) ++kills;
    // A missing data file is accepted only while no earlier run has left a list.
    if (!dir.Exists("jobfile2.DAT")) {
      EXPECT_EQ(lastPrefix, 0u) << "the list, once there, stays";
      continue;
    }
    // The program's next open rolls back what the journal holds; nothing is left to repair.
    {
      Engine engine(dos);
      test::StartEngine(engine);
      FileBlock* list = nullptr;
      ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile2", false, true).ok());
      engine.CloseBlock(list);
    }
    // After the rollback open, Check must pass with nothing left to repair.
    ASSERT_EQ(Run(Check(dos, "jobfile2", out, err)), 0) << out.str() << err.str();
    ASSERT_EQ(Run(Export(dos, "jobfile2", Path("export.csv"), out, err)), 0);
    const std::vector<std::string> exported = Rows(dir.Read("export.csv"));
    ASSERT_LE(exported.size(), 10u);
    // The kept rows must be exactly the first N data rows, in key order.
    EXPECT_EQ(exported, InKeyOrder(sample, exported.size())) << "the first " << exported.size() << " rows";
    EXPECT_GE(exported.size(), lastPrefix) << "a later kill never keeps fewer rows";
    lastPrefix = exported.size();
    if (end == test::ChildEnd::Exited0) {
      EXPECT_EQ(exported.size(), 10u);
      break;
    }
  }
  // The import must reach more than 60 kill points for its 10 rows.
  EXPECT_GT(kills, 10 * 6);
}

}  // namespace
}  // namespace vx::list_tool
