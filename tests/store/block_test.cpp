/*
 * Tests the block store engine at the file level. The cases cover how a block name becomes its
 * data, index and journal file names, starting and stopping the engine, argument checks on create
 * and open, the byte layout of new and changed files, and reuse of freed record slots. They also
 * cover range checks on record numbers and record lengths, creation racing another program, shape
 * checks on open, and how dos failures map to engine error numbers. Each test runs on
 * StoreFixture's already started engine, its scratch directory `dir` and its `dos` layer, which
 * can fail chosen calls or run a hook on each one. Failures surface through EngineOk and Error()
 * after each call, not through return values, so every step is checked right after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/bytes.h"
#include "store_fixture.h"
#include "support/engine_start.h"

namespace vx {
namespace {

using namespace engine_error;
using test::StoreFixture;

// The cases give the rules of FileNamesOf. A ';' separates the data and journal name from the
// index name, and parts after a second ';' are ignored. An extension after a dot in the last path
// part is dropped, while dots in directory names stay. Spaces are removed.
TEST(BlockNames, FileNamesFromBlockNames) {
  struct Case {
    const char* name;
    const char* data;
    const char* index;
    const char* journal;
  };
  const Case cases[] = {
      {"jobfile2", "jobfile2.DAT", "jobfile2.IX", "jobfile2.DIA"},
      {"LIST;LISTX", "LIST.DAT", "LISTX.IX", "LIST.DIA"},
      {"a.b", "a.DAT", "a.IX", "a.DIA"},
      {"dir.x\\name", "dir.x\\name.DAT", "dir.x\\name.IX", "dir.x\\name.DIA"},
      {"dir.x/name", "dir.x/name.DAT", "dir.x/name.IX", "dir.x/name.DIA"},
      {"my list", "mylist.DAT", "mylist.IX", "mylist.DIA"},
      {"A;B;C", "A.DAT", "B.IX", "A.DIA"},
  };
  for (const Case& c : cases) {
    const BlockFileNames names = FileNamesOf(c.name);
    EXPECT_EQ(names.data, c.data) << c.name;
    EXPECT_EQ(names.index, c.index) << c.name;
    EXPECT_EQ(names.journal, c.journal) << c.name;
  }
  // A 100-character name comes out capped, so the data file name is 64 characters long.
  EXPECT_EQ(FileNamesOf(std::string(100, 'n')).data.size(), 64u);
}

using Engine_ = StoreFixture;

// An engine that was built but never started refuses both OpenBlock and StopEngine with
// kNotStarted. Starting the fixture's engine a second time reports kAlreadyStarted and clears
// EngineOk.
TEST_F(Engine_, StatusBeforeStartAndTwiceStarted) {
  Engine fresh(dos);
  FileBlock* block = nullptr;
  fresh.OpenBlock(block, "x", false, false);
  EXPECT_EQ(fresh.EngineError, kNotStarted);
  fresh.StopEngine();
  EXPECT_EQ(fresh.EngineError, kNotStarted);
  test::StartEngine(*engine);
  EXPECT_EQ(Error(), kAlreadyStarted);
  EXPECT_FALSE(engine->EngineOk);
}

TEST_F(Engine_, TooFewBuffers) {
  // Seven buffers' cost plus 100 spare bytes above the 30000 asked for gives a start of 0 buffers
  // and kTooFewBuffers. Exactly eight buffers' cost succeeds and reports 8, so eight is the least
  // the engine accepts.
  Engine small(dos, 30000 + 7 * Engine::kBufferCost + 100);
  EXPECT_EQ(small.StartEngine(30000, 0), 0u);
  EXPECT_EQ(small.EngineError, kTooFewBuffers);
  EXPECT_FALSE(small.Started());
  Engine enough(dos, 30000 + 8 * Engine::kBufferCost);
  EXPECT_EQ(enough.StartEngine(30000, 0), 8u);
  EXPECT_TRUE(enough.EngineOk);
}

TEST_F(Engine_, HandleAndIndexChecks) {
  FileBlock* block = Create("list");
  FileBlock* stale = block;
  std::string key;
  int32_t record = 0;
  // A block made by Create has one index, so index 0 and index 2 both fall outside 1..1.
  engine->StepForward(block, 0, record, key);
  EXPECT_EQ(Error(), kIndexOutOfRange);
  engine->StepForward(block, 2, record, key);
  EXPECT_EQ(Error(), kIndexOutOfRange);
  // CloseBlock sets the caller's pointer to null, but a copy kept elsewhere still points at the
  // closed block. That copy is then refused as kInvalidBlock by every call that takes it, and so
  // is a null block.
  engine->CloseBlock(block);
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(engine->CountRecords(stale), 0);
  EXPECT_EQ(Error(), kInvalidBlock);
  engine->CloseBlock(stale);
  EXPECT_EQ(Error(), kInvalidBlock);
  engine->InsertKey(nullptr, 1, 1, "X");
  EXPECT_EQ(Error(), kInvalidBlock);
}

TEST_F(Engine_, CreateChecksAndLeavesNothingBehind) {
  // A record length of 20 is too short while 21 is accepted (see "plain" below), and 101 indexes
  // are too many.
  engine->CreateBlock("short", 20, 0, {});
  EXPECT_EQ(Error(), kRecordTooShort);
  engine->CreateBlock("many", 21, 101, std::vector<KeyDefinition>(101, {10, true}));
  EXPECT_EQ(Error(), kTooManyIndexes);
  engine->CreateBlock("both", 20, 101, std::vector<KeyDefinition>(101, {10, true}));
  EXPECT_EQ(Error(), kTooManyIndexes) << "the last failing check is reported";
  // With a 40-byte record, key lengths of 0 and 36 are both refused. No data file or index file
  // may be left behind after a refused create.
  for (int length : {0, 36}) {
    engine->CreateBlock("keys", 40, 2, {{10, true}, {length, false}});
    EXPECT_EQ(Error(), kBadKeyLength) << length;
    EXPECT_FALSE(dir.Exists("keys.DAT"));
    EXPECT_FALSE(dir.Exists("keys.IX"));
  }
  engine->CreateBlock("plain", 21, 0, {});
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_TRUE(dir.Exists("plain.DAT"));
  EXPECT_FALSE(dir.Exists("plain.IX"));
  FileBlock* block = nullptr;
  engine->OpenBlock(block, "plain", false, false);
  EXPECT_TRUE(engine->EngineOk) << "no index file is looked for";
}

TEST_F(Engine_, FilesAreByteExact) {
  // The data file starts as a single 351-byte slot, the record length: a 21-byte header followed
  // by zero fill.
  engine->CreateBlock("jobfile2", 351, 1, {{31, true}});
  const std::string data = dir.Read("jobfile2.DAT");
  ASSERT_EQ(data.size(), 351u);
  std::string header(21, '\0');
  const uint8_t expected[21] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x5F, 0x01, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(data.substr(0, 21), std::string(reinterpret_cast<const char*>(expected), 21));
  EXPECT_EQ(data.substr(21), std::string(330, '\0'));

  const std::string index = dir.Read("jobfile2.IX");
  // Each index page holds 62 items of 31 key bytes plus 9 more (two 32-bit fields and a length
  // byte), plus 6 page bytes: 62 * 40 + 6 = 2486.
  ASSERT_EQ(index.size(), 2486u) << "one row of 62 * (31 + 9) + 6 bytes";
  const auto* b = reinterpret_cast<const uint8_t*>(index.data());
  EXPECT_EQ(GetI32(b), -1);
  EXPECT_EQ(GetI32(b + 8), 0);
  EXPECT_EQ(GetI32(b + 12), 2486);
  EXPECT_EQ(GetI32(b + 16), 0);
  EXPECT_EQ(b[20], 1);
  EXPECT_EQ(GetI32(b + 22), 0);

  FileBlock* block = nullptr;
  engine->OpenBlock(block, "jobfile2", false, false);
  std::vector<uint8_t> record(351, 'r');
  // The first four bytes of a slot hold its link once the slot is freed, as
  // DamagedFreeListIsRefused shows.
  record[0] = record[1] = record[2] = record[3] = 0;
  int32_t number = 0;
  engine->InsertRecord(block, number, record);
  engine->InsertKey(block, 1, number, "ACME");
  engine->CloseBlock(block);
  const std::string after = dir.Read("jobfile2.DAT");
  // One record adds one 351-byte slot after the header slot, giving 702 bytes.
  ASSERT_EQ(after.size(), 702u);
  const auto* h = reinterpret_cast<const uint8_t*>(after.data());
  EXPECT_EQ(GetI32(h + 8), 1) << "allocated";
  EXPECT_EQ(h[20], 0) << "in use cleared at close";
  const std::string ix = dir.Read("jobfile2.IX");
  ASSERT_EQ(ix.size(), 2u * 2486u);
  const auto* p = reinterpret_cast<const uint8_t*>(ix.data()) + 2486;
  // The new page at offset 2486 starts with a 16-bit item count of 1 and a 32-bit 0. Then comes
  // the item: record 1, a 32-bit 0, the key length 4 and the key bytes.
  EXPECT_EQ(GetU16(p), 1);
  EXPECT_EQ(GetI32(p + 2), 0);
  EXPECT_EQ(GetI32(p + 6), 1);
  EXPECT_EQ(GetI32(p + 10), 0);
  EXPECT_EQ(p[14], 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 15), 4), "ACME");
  EXPECT_EQ(GetI32(reinterpret_cast<const uint8_t*>(ix.data()) + 16), 1) << "root page 1";
  EXPECT_EQ(GetI32(reinterpret_cast<const uint8_t*>(ix.data()) + 22), 1) << "entry count";
}

// Freed slots are reused as a stack. Slot 2 is freed first and slot 3 on top of it, so the next
// inserts get 3, then 2, then a fresh slot 4.
TEST_F(Engine_, FreedSlotsAreReusedLastFreedFirst) {
  FileBlock* block = Create("list");
  std::vector<uint8_t> record(32, 0);
  int32_t n = 0;
  for (int i = 1; i <= 3; ++i) {
    engine->InsertRecord(block, n, record);
    EXPECT_EQ(n, i);
  }
  engine->RemoveRecord(block, 2);
  engine->RemoveRecord(block, 3);
  EXPECT_EQ(engine->CountRecords(block), 1);
  for (int expected : {3, 2, 4}) {
    engine->InsertRecord(block, n, record);
    EXPECT_EQ(n, expected);
  }
  EXPECT_EQ(engine->CountRecords(block), 4);
}

// A record number outside 1..allocated would write past the data file's end or link a slot
// that does not exist into the free chain.
// The record slots a walk reads in place hold what ReadRecord reads, follow the block's
// changes, and are not offered when the data file is shorter than its slots say.
TEST_F(Engine_, RecordSlotsInPlaceAgreeWithReadRecord) {
  FileBlock* block = Create("list");
  for (int i = 0; i < 200; ++i) Insert(block, "record " + std::to_string(i));
  engine->RemoveRecord(block, 7);
  // The slot count includes freed slots, which is why it stays 200 after slot 7 is removed. Each
  // slot, freed ones included, must match what ReadRecord returns.
  const auto agree = [&](int32_t expectedCount) {
    const Engine::RecordSlots slots = engine->PeekRecordSlots(block);
    ASSERT_TRUE(engine->EngineOk);
    ASSERT_FALSE(slots.empty());
    ASSERT_EQ(slots.count, expectedCount);
    std::vector<uint8_t> record(32);
    for (int32_t n = 1; n <= slots.count; ++n) {
      engine->ReadRecord(block, n, record);
      ASSERT_TRUE(engine->EngineOk);
      const auto slot = slots.Record(n);
      ASSERT_EQ(std::vector<uint8_t>(slot.begin(), slot.end()), record) << "record " << n;
    }
  };
  agree(200);
  Insert(block, "after");  // takes the freed slot 7
  Insert(block, "grown");  // a new slot at the end
  agree(201);
  EXPECT_EQ(Record(block, 201), "grown");
  engine->CloseBlock(block);

  // Cut short by 10 bytes: slot 201 is no longer whole.
  const std::string dat = dir.Read("list.DAT");
  // The data file is rewritten without its last 10 bytes.
  dir.Write("list.DAT", dat.substr(0, dat.size() - 10));
  block = nullptr;
  engine->OpenBlock(block, "list", true, false);
  ASSERT_TRUE(engine->EngineOk);
  // A short file makes PeekRecordSlots offer nothing and leaves EngineOk set. PeekRecord on the
  // incomplete slot sets kReadPastEnd instead.
  EXPECT_TRUE(engine->PeekRecordSlots(block).empty());
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_TRUE(engine->PeekRecord(block, 201, 32).empty());
  EXPECT_EQ(Error(), kReadPastEnd);
  engine->CloseBlock(block);
}

TEST_F(Engine_, RecordNumbersOutsideTheAllocatedSlotsAreRefused) {
  FileBlock* block = Create("list");
  for (const char* text : {"A", "B", "C"}) Insert(block, text);
  engine->RemoveRecord(block, 2);
  engine->CloseBlock(block);
  const std::string dat = dir.Read("list.DAT");
  block = nullptr;
  engine->OpenBlock(block, "list", false, false);
  ASSERT_TRUE(engine->EngineOk);

  std::vector<uint8_t> record(32, 'x');
  // After slot 2 is removed, slots 1..3 are still allocated. Each number here lies outside that
  // range: zero, negatives, the smallest int32, one past the end and far past it. Each operation
  // refuses them with its own error.
  for (const int32_t number : {0, -1, INT32_MIN, 4, 1000000}) {
    SCOPED_TRACE(number);
    engine->RemoveRecord(block, number);
    EXPECT_EQ(Error(), kRemoveRecordOutOfRange);
    engine->WriteRecord(block, number, record);
    EXPECT_EQ(Error(), kWriteRecordOutOfRange);
    engine->ReadRecord(block, number, record);
    EXPECT_EQ(Error(), kReadPastEnd);
    EXPECT_TRUE(engine->PeekRecord(block, number, 32).empty());
    EXPECT_EQ(Error(), kReadPastEnd);
  }
  int32_t n = 0;
  // Slot 2 coming back from the insert shows that none of the refused calls touched the free
  // chain.
  engine->InsertRecord(block, n, record);
  EXPECT_TRUE(engine->EngineOk) << "the free chain is whole: " << Error();
  EXPECT_EQ(n, 2);
  engine->ReadRecord(block, 2, record);  // a freed slot is still a slot
  EXPECT_TRUE(engine->EngineOk);
  engine->CloseBlock(block);
  EXPECT_EQ(dir.Read("list.DAT").size(), dat.size()) << "nothing written past the end";
}

// An index entry that names a record the data file does not have (a damaged index) gives an
// error where the record is read, not a read of some other place.
TEST_F(Engine_, ARecordNumberFromADamagedIndexEntryIsRefused) {
  FileBlock* block = Create("list");
  Insert(block, "ACME");
  // InsertKey does not check that record 77 exists. "ZENITH" sorts after "ACME", so this entry
  // comes second in the walk.
  engine->InsertKey(block, 1, 77, "ZENITH");  // as a damaged entry would say
  const auto entries = Walk(block);
  ASSERT_EQ(entries.size(), 2u);
  std::vector<uint8_t> record(32);
  engine->ReadRecord(block, entries[1].second, record);
  EXPECT_EQ(Error(), kReadPastEnd);
  engine->RemoveRecord(block, entries[1].second);
  EXPECT_EQ(Error(), kRemoveRecordOutOfRange);
}

// The record length comes from the data file's header; a caller's record of another size is
// refused rather than read into or written from past its end.
TEST_F(Engine_, ARecordOfAnotherLengthThanTheBlocksIsRefused) {
  FileBlock* block = Create("list");  // 32-byte records
  Insert(block, "ACME");
  // The block's records are 32 bytes long. Sizes both shorter and longer are refused with
  // kBlockDamaged by insert, read, write and peek. The count and record 1 show afterwards that
  // nothing changed.
  for (const size_t size : {31u, 33u, 351u, 1000u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> record(size, 'y');
    int32_t n = 0;
    engine->InsertRecord(block, n, record);
    EXPECT_EQ(Error(), kBlockDamaged);
    engine->ReadRecord(block, 1, record);
    EXPECT_EQ(Error(), kBlockDamaged);
    engine->WriteRecord(block, 1, record);
    EXPECT_EQ(Error(), kBlockDamaged);
    EXPECT_TRUE(engine->PeekRecord(block, 1, size).empty());
    EXPECT_EQ(Error(), kBlockDamaged);
  }
  EXPECT_EQ(engine->CountRecords(block), 1);
  EXPECT_EQ(Record(block, 1), "ACME");
}

// Creating a block another program holds open is refused and takes nothing of it away.
TEST_F(Engine_, CreatingABlockInUseElsewhereChangesNothing) {
  FileBlock* held = Create("list");
  Insert(held, "ACME");
  engine->CloseBlock(held);
  held = nullptr;
  engine->OpenBlock(held, "list", false, false);  // this program holds it
  ASSERT_TRUE(engine->EngineOk);
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  // A second engine over its own PosixDos on the same directory acts as another program.
  PosixDos elsewhere(dir.path());  // another program
  Engine other(elsewhere);
  test::StartEngine(other);
  other.CreateBlock("list", 32, 1, {{10, true}});
  EXPECT_EQ(other.EngineError, kInUse);
  EXPECT_EQ(dir.Read("list.DAT"), dat);
  EXPECT_EQ(dir.Read("list.IX"), ix) << "its index is left alone";
  // A create that is refused leaves no .NEW claim file behind.
  EXPECT_FALSE(dir.Exists("list.NEW"));
  EXPECT_EQ(Walk(held).size(), 1u);
}

// Two programs that each make a missing list: the one that comes second keeps the first's,
// and replaces nothing, even when nobody holds it.
TEST_F(Engine_, ACreationThatKeepsAnExistingBlockLeavesItAsItIs) {
  FileBlock* made = Create("list");
  Insert(made, "ACME");
  engine->CloseBlock(made);
  const std::string dat = dir.Read("list.DAT"), ix = dir.Read("list.IX");
  // The trailing true keeps a block that already exists. The plain call below replaces it instead.
  engine->CreateBlock("list", 32, 1, {{10, true}}, true);
  EXPECT_TRUE(engine->EngineOk) << Error();
  EXPECT_EQ(dir.Read("list.DAT"), dat);
  EXPECT_EQ(dir.Read("list.IX"), ix);
  EXPECT_FALSE(dir.Exists("list.NEW"));
  engine->CreateBlock("list", 32, 1, {{10, true}});
  EXPECT_TRUE(engine->EngineOk) << Error();
  EXPECT_NE(dir.Read("list.DAT"), dat) << "without it, a block nobody holds is replaced";
}

// Between making its claim (the new data file) and locking it, a creation can find the claim
// taken for a crashed one's leftover and replaced by another program's: it gives way.
TEST_F(Engine_, ACreationWhoseClaimIsReplacedBeforeItsLockGivesWay) {
  bool replaced = false;
  // On the first Lock call, the hook swaps list.NEW for a file with other content. This is what
  // another program's claim looks like between this creation's claim and its lock.
  dos.OnCall([&](DosOp op, int) {
    if (op != DosOp::Lock || replaced) return;
    replaced = true;
    std::remove(dir.File("list.NEW").c_str());
    dir.Write("list.NEW", "another program's claim");
  });
  engine->CreateBlock("list", 32, 1, {{10, true}});
  // The hook is removed so that later calls in the fixture run normally.
  dos.OnCall(nullptr);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(Error(), kInUse);
  EXPECT_FALSE(dir.Exists("list.DAT"));
  EXPECT_EQ(dir.Read("list.NEW"), "another program's claim") << "the other's claim is left to it";
}

TEST_F(Engine_, OpeningWithAShapeRefusesABlockOfAnother) {
  // The block has 32-byte records and one index of 10-byte keys. A BlockShape lists the record
  // length and then each index's key length.
  FileBlock* block = Create("list", 10);
  engine->CloseBlock(block);
  struct Case {
    const char* what;
    BlockShape shape;
    bool refused;
  };
  const Case cases[] = {
      {"the same shape", {32, {10}}, false},
      {"another record length", {351, {10}}, true},
      {"another key length", {32, {31}}, true},
      {"another number of indexes", {32, {10, 10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    block = nullptr;
    engine->OpenBlock(block, "list", false, false, &c.shape);
    EXPECT_EQ(engine->EngineOk, !c.refused);
    // ShapeRefused tells a shape mismatch apart from other damage, which also reports
    // kBlockDamaged.
    EXPECT_EQ(engine->ShapeRefused(), c.refused);
    if (c.refused) {
      EXPECT_EQ(Error(), kBlockDamaged);
      EXPECT_EQ(block, nullptr);
      EXPECT_TRUE(engine->OpenBlocks().empty()) << "nothing left open";
    } else {
      engine->CloseBlock(block);
    }
  }
}

TEST_F(Engine_, DamagedFreeListIsRefused) {
  FileBlock* block = Create("list");
  std::vector<uint8_t> record(32, 0);
  int32_t n = 0;
  engine->InsertRecord(block, n, record);
  engine->RemoveRecord(block, 1);
  // The data area's free-chain head names slot 7, but only slot 1 is allocated.
  block->areas[0].freeHead = 7;  // as a damaged header would say
  engine->InsertRecord(block, n, record);
  EXPECT_EQ(Error(), kFreeListDamaged);
  block->areas[0].freeHead = 1;
  // The freed slot 1's link, held in its first four bytes, is set to 55, well past the single
  // allocated slot.
  PutI32(record.data(), 55);  // a link beyond the allocated slots
  engine->WriteRecord(block, 1, record);
  engine->InsertRecord(block, n, record);
  EXPECT_EQ(Error(), kFreeListDamaged);
}

TEST_F(Engine_, UnclosedBlockCannotBeReopenedAndReadOnlyWritesReport10397) {
  FileBlock* block = Create("shipped");
  Insert(block, "ACME");
  // A second engine stands for the next run after a crash: the first never closed the block.
  Engine next(dos);
  test::StartEngine(next);
  FileBlock* again = nullptr;
  // The first engine still holds the block open, so opening it for writing is refused as damage.
  next.OpenBlock(again, "shipped", false, false);
  EXPECT_EQ(next.EngineError, kBlockDamaged);
  EXPECT_EQ(again, nullptr);
  engine->CloseBlock(block);

  FileBlock* readOnly = nullptr;
  // A read-only open after the first engine closes the block succeeds. Writes to records and keys
  // through it report kReadOnlyBlock.
  next.OpenBlock(readOnly, "shipped", true, false);
  ASSERT_TRUE(next.EngineOk);
  std::vector<uint8_t> record(32, 0);
  next.WriteRecord(readOnly, 1, record);
  EXPECT_EQ(next.EngineError, kReadOnlyBlock);
  next.InsertKey(readOnly, 1, 1, "B");
  EXPECT_EQ(next.EngineError, kReadOnlyBlock);
}

TEST_F(Engine_, DosErrorsMapToEngineNumbers) {
  FileBlock* block = nullptr;
  // A missing file gives kFileNotFound. Each FailNth below fails an upcoming dos call with the
  // given dos error, so the engine's mapping of that error can be checked.
  engine->OpenBlock(block, "missing", false, false);
  EXPECT_EQ(Error(), kFileNotFound);
  dos.FailNth(DosOp::Open, 1, dos_error::kTooManyOpenFiles);
  engine->OpenBlock(block, "missing", false, false);
  EXPECT_EQ(Error(), kTooManyOpenFiles);
  engine->CreateBlock("nodir/x", 32, 0, {});
  EXPECT_EQ(Error(), kCreatePathNotFound);
  FileBlock* list = Create("list");
  engine->CloseBlock(list);
  // With the first Read also failing, the header read reports kDriveNotReady.
  dos.FailNth(DosOp::Map, 1, dos_error::kInvalidFunction);  // no window: the header is read from the file
  dos.FailNth(DosOp::Read, 1, dos_error::kDriveNotReady);
  engine->OpenBlock(list, "list", false, false);
  EXPECT_EQ(Error(), kDriveNotReady);
  engine->OpenBlock(list, "list", false, false);
  std::vector<uint8_t> record(32, 0);
  int32_t number = 0;
  engine->InsertRecord(list, number, record);
  dos.FailNth(DosOp::Write, 1, dos_error::kDriveNotReady);
  engine->WriteRecord(list, 1, record);
  EXPECT_EQ(Error(), kDriveNotReady);
  // An access-denied write has no engine number of its own and comes back as the general
  // kDosError.
  dos.FailNth(DosOp::Write, 1, dos_error::kAccessDenied);
  engine->WriteRecord(list, 1, record);
  EXPECT_EQ(Error(), kDosError);
  dos.FailNth(DosOp::Write, 1, dos_error::kDiskFull);
  engine->WriteRecord(list, 1, record);
  EXPECT_EQ(Error(), kDiskFull);
}

TEST_F(Engine_, StopEngineClosesEveryBlock) {
  FileBlock* a = Create("a");
  FileBlock* b = Create("b");
  Insert(a, "ONE");
  Insert(b, "TWO");
  engine->StopEngine();
  EXPECT_TRUE(engine->EngineOk);
  EXPECT_FALSE(engine->Started());
  Start();
  FileBlock* reopened = nullptr;
  engine->OpenBlock(reopened, "b", false, false);
  // Reopening succeeds only because StopEngine closed "b" properly. A block left open is refused
  // as damage, as in the unclosed-block test.
  ASSERT_TRUE(engine->EngineOk) << "closed cleanly: " << Error();
  EXPECT_EQ(Walk(reopened), (std::vector<std::pair<std::string, int32_t>>{{"TWO", 1}}));
}

}  // namespace
}  // namespace vx
