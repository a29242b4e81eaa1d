// Repair never makes a list worse: it keeps every employer the data file holds, says what it
// found, and leaves the files as they were when it cannot finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "employer/employer_list.h"
#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/file_layout.h"
#include "support/engine_start.h"
#include "support/fault_dos.h"

namespace vx::list_tool {
namespace {

struct Repairing : ListToolTest {
  FaultDos faults{dos};
  std::string sample;

  void SetUp() override {
    sample = SampleCsv(200, 4);
    dir.Write("sample.csv", sample);
    std::ostringstream out, err;
    ASSERT_EQ(Import(faults, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
  }
  // The employers an export finds, or -1 when it fails.
  int Exported() {
    const auto csv = TryExport("list", &faults);
    return csv ? static_cast<int>(std::count(csv->begin(), csv->end(), '\n')) - 1 : -1;
  }
  void SetHeader(size_t offset, int32_t value) {
    std::string dat = dir.Read("list.DAT");
    PutI32(reinterpret_cast<uint8_t*>(dat.data()) + offset, value);
    dir.Write("list.DAT", dat);
  }
  int Repair(std::string& said) {
    std::ostringstream out, err;
    const int code = vx::list_tool::Repair(faults, "list", out, err);
    said = out.str() + err.str();
    return code;
  }
  int Check() {
    std::ostringstream out, err;
    return vx::list_tool::Check(faults, "list", out, err);
  }
  // The exported rows, sorted (empty when the export fails).
  std::vector<std::string> Rows() { return SortedExportLines("list", &faults); }
  // The export's text, or "" when it fails.
  std::string ExportText(std::string* said = nullptr) { return TryExport("list", &faults, said).value_or(""); }
  void RemoveEmployers(std::initializer_list<int32_t> numbers) {
    Engine engine(faults);
    test::StartEngine(engine);
    FileBlock* block = nullptr;
    ASSERT_TRUE(OpenEmployerList(engine, block, "list", false, false).ok());
    for (int32_t n : numbers) {
      EmployerBytes bytes{};
      engine.ReadRecord(block, n, bytes);
      ASSERT_TRUE(RemoveEmployer(engine, block, n, DecodeEmployer(bytes)).ok()) << n;
    }
    engine.CloseBlock(block);
    ASSERT_TRUE(engine.EngineOk);
  }
};

// The header's counts are checked against the file: a count lowered or raised, or raised
// and then added to (the additions land far beyond the file's end), keeps every employer.
TEST_F(Repairing, TheDataFileSaysWhatItHoldsNotItsHeader) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  struct Case {
    const char* what;
    int32_t allocated;
    bool importAfter;
    int employers;
    const char* said;
  };
  const Case cases[] = {
      {"count lowered", 100, false, 200, "the header counts 100 slots, the file holds 200"},
      {"count raised", 5000, false, 200, "the header counts 5000 slots, the file holds 200"},
      {"count raised, then 200 more added", 5000, true, 400, "4800 slots hold nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    SetHeader(8, c.allocated);
    if (c.importAfter) {
      std::ostringstream out, err;
      ASSERT_EQ(Import(faults, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
    }
    std::string said;
    EXPECT_EQ(Repair(said), 0) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Exported(), c.employers);
  }
}

// A free chain that loops cannot say which slots are freed; each slot's own link does, and
// the employers removed before stay removed.
TEST_F(Repairing, ADamagedFreeChainIsToldFromTheSlotsThemselves) {
  // Two employers removed, then the chain made to loop.
  {
    Engine engine(faults);
    test::StartEngine(engine);
    FileBlock* block = nullptr;
    engine.OpenBlock(block, "list", false, false);
    engine.RemoveRecord(block, 5);
    engine.RemoveRecord(block, 9);
    engine.CloseBlock(block);
    ASSERT_TRUE(engine.EngineOk);
  }
  std::string dat = dir.Read("list.DAT");
  PutI32(reinterpret_cast<uint8_t*>(dat.data()) + 5 * 351, 9);  // 9 → 5 → 9 …
  dir.Write("list.DAT", dat);
  std::string said;
  EXPECT_EQ(Repair(said), 0) << said;
  EXPECT_NE(said.find("the free-slot chain is damaged (it loops at slot 9)"), std::string::npos) << said;
  EXPECT_NE(said.find("2 slots hold a link of the free chain: taken as freed"), std::string::npos) << said;
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Exported(), 198);
}

// Only slots that hold an employer are kept; the others are named by number and the exit
// code says that something was left out. Bytes that make no whole slot are no employer. (The
// header counts the slots added, as after a change: slots past its count are another case.)
TEST_F(Repairing, SlotsThatHoldNoEmployerAreDroppedByNumber) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  EmployerRecord nameless;
  nameless.Address1 = "12 Harbor Road";
  const EmployerBytes namelessBytes = EncodeEmployer(nameless);
  const std::string namelessSlot(namelessBytes.begin(), namelessBytes.end());
  struct Case {
    const char* what;
    std::string appended;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"351 bytes of 0xFF", std::string(351, '\xFF'), 1,
       "slot 201 holds no employer (a text length beyond its field): dropped"},
      {"an address without a name", namelessSlot, 1, "slot 201 holds no employer (no company, first or last name)"},
      {"two of them and an empty slot", std::string(351, '\xFF') + std::string(351, '\0') + namelessSlot, 1,
       "1 slot holds nothing (every byte zero): dropped (slot 202)"},
      {"a piece of a slot", std::string(100, '\x7F'), 0, "the data file ends in 100 bytes that are no whole slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat + c.appended);
    dir.Write("list.IX", ix);
    SetHeader(8, 200 + static_cast<int32_t>(c.appended.size() / 351));
    std::string said;
    EXPECT_EQ(Repair(said), c.code) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("rebuilt list: 200 employers"), std::string::npos) << said;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Exported(), 200);
  }
}

// A record without a name that is in the list already: check names it, repair drops it.
TEST_F(Repairing, ANamelessRecordInTheListIsFoundByCheckAndDroppedByRepair) {
  {
    Engine engine(faults);
    test::StartEngine(engine);
    FileBlock* block = nullptr;
    ASSERT_TRUE(OpenEmployerList(engine, block, "list", false, false).ok());
    EmployerRecord nameless;
    nameless.Address1 = "12 Harbor Road";
    int32_t number = 0;
    ASSERT_TRUE(AddEmployer(engine, block, nameless, number).ok());
    ASSERT_EQ(number, 201);
    engine.CloseBlock(block);
  }
  std::ostringstream out, err;
  EXPECT_EQ(vx::list_tool::Check(faults, "list", out, err), 1);
  EXPECT_NE(err.str().find("record 201 holds no employer: no company, first or last name"), std::string::npos)
      << err.str();
  std::string said;
  EXPECT_EQ(Repair(said), 1) << said;
  EXPECT_NE(said.find("slot 201 holds no employer"), std::string::npos) << said;
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Exported(), 200);
}

// One bit wrong in the free chain's links or in the header's counts: every employer is kept
// and none removed before comes back. (The freed slots' links are chosen so that no single bit
// turns one into zero, which would make it look like a record in use.)
TEST_F(Repairing, OneWrongBitInTheFreeChainOrTheCountsLosesNoEmployer) {
  RemoveEmployers({3, 7, 11, 22, 150});  // the chain: 150 → 22 → 11 → 7 → 3 → end
  const std::vector<std::string> expected = Rows();
  ASSERT_EQ(expected.size(), 196u);  // the header row and 195 employers
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  struct Field {
    const char* what;
    size_t offset;
  };
  const Field fields[] = {{"the free-chain head", 0},
                          {"the free count", 4},
                          {"the slot count", 8},
                          {"the link of slot 22", 22 * 351},
                          {"the chain's end in slot 3", 3 * 351}};
  for (const Field& f : fields) {
    for (int bit : {0, 4, 13, 31}) {
      SCOPED_TRACE(std::string(f.what) + ", bit " + std::to_string(bit));
      std::string damaged = dat;
      damaged[f.offset + static_cast<size_t>(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
      dir.Write("list.DAT", damaged);
      dir.Write("list.IX", ix);
      std::string said;
      EXPECT_EQ(Repair(said), 0) << said;
      EXPECT_EQ(Check(), 0);
      EXPECT_EQ(Rows(), expected) << said;
    }
  }
}

// One byte of the header's record length or index count changed: the engine takes the files
// for another block's, yet the index and the slots still vouch for an employer list. Export
// reaches every employer, as before the damage, and says what the header says; repair sets
// the two fields right and says so.
TEST_F(Repairing, OneShapeByteOfTheHeaderLosesNoEmployer) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  const std::string before = ExportText();
  ASSERT_NE(before, "");
  for (const size_t offset : {field_at::kSlotSize, field_at::kSlotSize + 1, field_at::kSlotSize + 2,
                              field_at::kSlotSize + 3, field_at::kIndexCount}) {
    for (const uint8_t flip : {0x01, 0x40, 0xFF}) {
      SCOPED_TRACE("byte " + std::to_string(offset) + " ^ " + std::to_string(flip));
      std::string damaged = dat;
      damaged[offset] = static_cast<char>(damaged[offset] ^ flip);
      dir.Write("list.DAT", damaged);
      dir.Write("list.IX", ix);
      {
        Engine engine(faults);
        test::StartEngine(engine);
        FileBlock* block = nullptr;
        ASSERT_FALSE(OpenEmployerList(engine, block, "list", true, false).ok()) << "the engine refuses such a list";
      }
      std::string said;
      EXPECT_EQ(ExportText(&said), before) << said;
      EXPECT_NE(said.find("the header of list.DAT says "), std::string::npos) << said;
      EXPECT_EQ(dir.Read("list.DAT"), damaged) << "export writes nothing of the list";
      EXPECT_EQ(Repair(said), 0) << said;
      EXPECT_NE(said.find("set right to an employer list's shape (351-byte records, one index of key length 31)"),
                std::string::npos)
          << said;
      EXPECT_EQ(Check(), 0);
      EXPECT_EQ(ExportText(), before);
    }
  }
  // The index damaged as well: the slots alone vouch.
  std::string damaged = dat, damagedIndex = ix;
  PutI32(reinterpret_cast<uint8_t*>(damaged.data()) + field_at::kSlotSize, 350);
  PutI32(reinterpret_cast<uint8_t*>(damagedIndex.data()) + field_at::kSlotSize, 0);
  dir.Write("list.DAT", damaged);
  dir.Write("list.IX", damagedIndex);
  std::string said;
  EXPECT_EQ(ExportText(&said), before) << said;
  EXPECT_NE(said.find("the header of list.DAT says records of 350 bytes"), std::string::npos) << said;
  EXPECT_EQ(Repair(said), 0) << said;
  EXPECT_NE(said.find("said records of 350 bytes: set right"), std::string::npos) << said;
  EXPECT_EQ(ExportText(), before);
}

// Files of another block, which neither their index nor their slots vouch for as an employer
// list, are no list of employers: export and repair leave them alone.
TEST_F(Repairing, FilesOfAnotherBlockAreLeftAlone) {
  {
    Engine engine(faults);
    test::StartEngine(engine);
    engine.CreateBlock("other", 100, 1, {KeyDefinition{10, false}});
    FileBlock* block = nullptr;
    engine.OpenBlock(block, "other", false, false);
    for (int i = 0; i < 3; ++i) {
      int32_t number = 0;
      engine.InsertRecord(block, number, std::vector<uint8_t>(100, static_cast<uint8_t>('a' + i)));
      engine.InsertKey(block, 1, number, std::string(10, static_cast<char>('a' + i)));
    }
    engine.CloseBlock(block);
    ASSERT_TRUE(engine.EngineOk);
  }
  const std::string dat = dir.Read("other.DAT"), ix = dir.Read("other.IX");
  std::ostringstream out, err;
  EXPECT_EQ(Export(faults, "other", dir.File("other.csv"), out, err), 1);
  EXPECT_NE(err.str().find("other.DAT is not a list of employers"), std::string::npos) << err.str();
  EXPECT_FALSE(dir.Exists("other.csv"));
  EXPECT_EQ(vx::list_tool::Repair(faults, "other", out, err), 1);
  EXPECT_NE(err.str().find("cannot rebuild other: other.DAT is not a list of employers"), std::string::npos)
      << err.str();
  EXPECT_EQ(dir.Read("other.DAT"), dat);
  EXPECT_EQ(dir.Read("other.IX"), ix);
}

// Slots past the header's count were appended by a change that never finished: check notes
// them and repair leaves them out. Only a header found damaged otherwise lets the file's size
// count them, so that no employer is lost.
TEST_F(Repairing, SlotsPastTheHeadersCountAreLeftOutUnlessTheHeaderIsDamaged) {
  std::string appended;
  for (int i = 0; i < 50; ++i) {
    EmployerRecord employer;
    employer.Company = "Never Committed " + std::to_string(i);
    employer.State = "OH";
    const EmployerBytes bytes = EncodeEmployer(employer);
    appended.append(bytes.begin(), bytes.end());
  }
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  struct Case {
    const char* what;
    std::function<void(std::string& dat)> damage;
    int employers;
    const char* said;
  };
  const Case cases[] = {
      {"a sound header", [](std::string&) {}, 200,
       "slots 201-250 lie past the 200 slots the header counts, as does the index: a change that never finished, "
       "left out"},
      {"its in-use flag set", [](std::string& d) { d[field_at::kInUse] = 1; }, 250, "cleared the in-use flag"},
      {"its record length damaged", [](std::string& d) { d[field_at::kSlotSize + 1] ^= 0x40; }, 250, "set right"},
      {"its free count damaged",
       [](std::string& d) { PutI32(reinterpret_cast<uint8_t*>(d.data()) + field_at::kFreeCount, 1); }, 250,
       "the header counts 200 slots, the file holds 250"},
      {"its journal past replaying", [this](std::string&) { dir.Write("list.DIA", std::string(1, '\0') + "garbage"); },
       250, "could not be replayed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = dat + appended;
    c.damage(damaged);
    dir.Write("list.DAT", damaged);
    dir.Write("list.IX", ix);
    if (c.employers == 200) {  // check says the list is sound, and notes the slots past its count
      std::ostringstream out, err;
      EXPECT_EQ(vx::list_tool::Check(faults, "list", out, err), 0) << err.str();
      EXPECT_NE(out.str().find("list: note: list.DAT holds 50 slots past the 200 its header counts"), std::string::npos)
          << out.str();
    }
    std::string said;
    EXPECT_EQ(Repair(said), 0) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("rebuilt list: " + std::to_string(c.employers) + " employers"), std::string::npos) << said;
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Exported(), c.employers);
    std::remove(dir.File("list.DIA.saved").c_str());
  }
}

TEST_F(Repairing, AJournalThatCannotBeReplayedIsKeptAsideAndTheListRebuilt) {
  dir.Write("list.DIA", std::string(1, '\0') + "garbage that is no journal record");
  EXPECT_EQ(Exported(), -1) << "the list cannot be opened as it is";
  std::string said;
  EXPECT_EQ(Repair(said), 0) << said;
  EXPECT_NE(said.find("kept as list.DIA.saved"), std::string::npos) << said;
  EXPECT_TRUE(dir.Exists("list.DIA.saved"));
  EXPECT_FALSE(dir.Exists("list.DIA"));
  EXPECT_EQ(Exported(), 200);
}

// Every write and flush of a repair fails in turn: a repair that fails leaves the list's
// files exactly as they were.
TEST_F(Repairing, AFailedRepairLeavesTheFilesAsTheyWere) {
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  int failures = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    const int writesBefore = faults.Calls(DosOp::Write);
    faults.FailNth(DosOp::Write, n, dos_error::kDiskFull);
    std::string said;
    const int code = Repair(said);
    const bool reached = faults.Calls(DosOp::Write) - writesBefore >= n;
    faults.Heal();
    if (code == 0) {
      EXPECT_EQ(Exported(), 200);
      if (!reached) break;
      continue;
    }
    ++failures;
    EXPECT_NE(said.find("vocatix-lists export list"), std::string::npos) << "what can be read may be saved: " << said;
    EXPECT_EQ(dir.Read("list.DAT"), dat) << said;
    EXPECT_EQ(dir.Read("list.IX"), ix) << said;
    EXPECT_FALSE(dir.Exists("list-new.DAT"));
    EXPECT_FALSE(dir.Exists("list-new.IX"));
  }
  EXPECT_GT(failures, 2);
}

}  // namespace
}  // namespace vx::list_tool
