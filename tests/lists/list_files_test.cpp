// Opening the lists: a change a crash left unfinished is undone, and the user is told what of it.
#include "lists/list_files.h"

#include <gtest/gtest.h>

#include "employer/employer.h"
#include "employer/employer_list.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

struct ListFiles : ::testing::Test {
  test::TestProgram t;
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    test::WriteList(t.program, "jobfile2", {{"Acme", "Lee", "OH", "A"}, {"Baker", "Lee", "OH", "A"}});
  }
};

// An import's batch whose commit stopped after the data file had its records: the next
// opening cuts them off and says how many, and what stood before is there.
TEST_F(ListFiles, AnOpeningThatUndoesAnUnfinishedChangeSaysWhatItUndid) {
  Engine& engine = t.program.engine;
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(engine, list, "jobfile2", false, true).ok());
  engine.BeginTransaction(list);
  for (const char* company : {"Cobalt", "Delta", "Echo"}) {
    EmployerRecord r;
    r.Company = company;
    r.LastName = "Roe";
    int32_t number = 0;
    engine.InsertRecord(list, number, EncodeEmployer(r));
    engine.InsertKey(list, kCompanyIndex, number, CompanyKey(r, kCompanyIndex));
  }
  ASSERT_TRUE(engine.EngineOk) << engine.EngineError;
  t.dos.FailFrom(DosOp::Commit, 2, dos_error::kDriveNotReady);  // the journal's flush, then the data file's
  engine.CommitTransaction(list);
  ASSERT_EQ(engine.EngineError, engine_error::kFlushFailed);
  t.dos.Heal();
  engine.CloseBlock(list);

  std::string shown;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 7, "held an unfinished change.")) shown = s.Dump();
  });
  t.device.Press(key::kReturn);
  ASSERT_TRUE(OpenAdditionalList(t.program));
  EXPECT_NE(shown.find("The Additional Address List held an unfinished change."), std::string::npos) << shown;
  EXPECT_NE(shown.find("3 employers it had added were taken out;"), std::string::npos) << shown;
  EXPECT_EQ(engine.CountRecords(t.program.listBlock), 2);
  engine.CloseBlock(t.program.listBlock);

  shown.clear();
  ASSERT_TRUE(OpenAdditionalList(t.program));
  EXPECT_EQ(shown, "") << "a list with nothing to undo opens without a word";
  engine.CloseBlock(t.program.listBlock);
}

}  // namespace
}  // namespace vx
