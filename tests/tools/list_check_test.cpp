// What check reads and what it says: list files read a piece at a time whatever their size,
// a journal that is no file is damage, and bytes the list never reads are noted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "list_tool/commands.h"
#include "list_tool_fixture.h"
#include "store/bytes.h"
#include "store/index_page.h"
#include "support/fault_dos.h"

namespace vx::list_tool {
namespace {

constexpr int64_t kEightGiB = int64_t{8} << 30;

// A Dos that refuses to read more than a budget of bytes in all: a command that reads a whole
// file of gigabytes into memory fails here instead of taking the machine's memory.
class ReadBudgetDos : public FaultDos {
 public:
  ReadBudgetDos(Dos& inner, size_t budget) : FaultDos(inner), left_(budget) {}
  DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) override {
    if (count > left_) return {dos_error::kReadFault, 0};
    left_ -= count;
    return FaultDos::Read(handle, buffer, count);
  }

 private:
  size_t left_;
};

struct Checking : ListToolTest {
  ReadBudgetDos budget{dos, 16 << 20};
  std::string dat, ix;

  void SetUp() override {
    dir.Write("sample.csv", SampleCsv(100, 5));
    std::ostringstream out, err;
    ASSERT_EQ(Import(dos, "list", dir.File("sample.csv"), {}, out, err), 0) << err.str();
    dat = dir.Read("list.DAT");
    ix = dir.Read("list.IX");
  }
  int Check(std::string& said) {
    std::ostringstream out, err;
    const int code = vx::list_tool::Check(budget, "list", out, err);
    said = out.str() + err.str();
    return code;
  }
  int Repair(std::string& said) {
    std::ostringstream out, err;
    const int code = vx::list_tool::Repair(budget, "list", out, err);
    said = out.str() + err.str();
    return code;
  }
  int Export() {
    std::ostringstream out, err;
    return vx::list_tool::Export(dos, "list", dir.File("out.csv"), out, err);
  }
  // The file made `size` bytes long; what is added is a hole that reads as zeros.
  void Extend(const std::string& name, int64_t size) { ASSERT_EQ(::truncate(dir.File(name).c_str(), size), 0); }
};

// Files far larger than their headers say cost check a few pages, not their size.
TEST_F(Checking, FilesOfGigabytesAreReadAPieceAtATime) {
  struct Case {
    const char* what;
    std::function<void(Checking&)> make;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"an index of 8 GiB", [](Checking& t) { t.Extend("list.IX", kEightGiB); }, 0, "bytes that are no whole page"},
      {"a data file of 8 GiB", [](Checking& t) { t.Extend("list.DAT", kEightGiB); }, 0, "bytes that are no whole slot"},
      {"a journal of 8 GiB",
       [](Checking& t) {
         t.dir.Write("list.DIA", std::string("\0\x07\x07", 3));
         t.Extend("list.DIA", kEightGiB);
       },
       1, "holds an unfinished change (8589934592 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", dat);
    dir.Write("list.IX", ix);
    std::remove(dir.File("list.DIA").c_str());
    c.make(*this);
    std::string said;
    EXPECT_EQ(Check(said), c.code) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// A journal of 8 GiB that cannot be replayed is set aside by repair without being read whole.
TEST_F(Checking, RepairSetsAsideAJournalOfGigabytesWithoutReadingIt) {
  dir.Write("list.DIA", std::string("\0\x07\x07", 3));
  Extend("list.DIA", kEightGiB);
  std::string said;
  EXPECT_EQ(Repair(said), 0) << said;
  EXPECT_NE(said.find("kept as list.DIA.saved"), std::string::npos) << said;
  EXPECT_EQ(Check(said), 0) << said;
  EXPECT_EQ(Export(), 0);
}

// Whatever stands where the journal belongs and is no file keeps every program from opening
// the list: check says so, and repair moves it aside.
TEST_F(Checking, AJournalThatIsNoFileIsDamageThatRepairMovesAside) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> make;
    const char* said;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, "list.DIA is a directory"},
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
       "list.DIA is not an ordinary file"},
      {"a link to a device", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
       "list.DIA is not an ordinary file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make(dir.File("list.DIA")));
    std::string said;
    EXPECT_EQ(Check(said), 1) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("sound"), std::string::npos) << said;
    EXPECT_NE(Export(), 0) << "no open gets past it";
    EXPECT_EQ(Repair(said), 0) << said;
    EXPECT_NE(said.find("moved aside as list.DIA.saved"), std::string::npos) << said;
    EXPECT_EQ(Check(said), 0) << said;
    EXPECT_EQ(Export(), 0);
    std::filesystem::remove_all(dir.File("list.DIA.saved"));
  }
}

// Bytes the list never reads that are not as the engine writes them are noted; the list is
// sound all the same.
TEST_F(Checking, BytesTheListNeverReadsAreNoted) {
  const size_t pageSize = static_cast<size_t>(PageSize(31));
  struct Case {
    const char* what;
    std::string dat, ix;
    const char* note;
  };
  std::string datPadding = dat, ixPadding = ix;
  datPadding[200] = 'x';
  ixPadding[pageSize - 1] = 'x';
  const Case cases[] = {
      {"a piece of a slot", dat + std::string(100, 'x'), ix, "list.DAT ends in 100 bytes that are no whole slot"},
      {"a piece of a page", dat, ix + std::string(17, '\0'), "list.IX ends in 17 bytes that are no whole page"},
      {"the data header's slot", datPadding, ix, "the header slot of list.DAT holds bytes that are not zero"},
      {"the index header's page", dat, ixPadding, "the header page of list.IX holds bytes that are not zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("list.DAT", c.dat);
    dir.Write("list.IX", c.ix);
    std::string said;
    EXPECT_EQ(Check(said), 0) << said;
    EXPECT_NE(said.find(std::string("list: note: ") + c.note), std::string::npos) << said;
    EXPECT_NE(said.find("list: sound"), std::string::npos) << said;
  }
  dir.Write("list.DAT", dat);
  dir.Write("list.IX", ix);
  std::string said;
  EXPECT_EQ(Check(said), 0);
  EXPECT_EQ(said.find("note"), std::string::npos) << "files as the engine writes them: " << said;
}

}  // namespace
}  // namespace vx::list_tool
