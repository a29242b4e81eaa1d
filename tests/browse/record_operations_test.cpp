// Adding, editing, removing, locking: what the list holds afterwards, and what the user sees.
#include "browse_fixture.h"
#include "employer/employer_list.h"

namespace vx {
namespace {

struct Operations : test::Browse {
  void SetUp() override {
    Browse::SetUp();
    test::WriteList(t.program, "jobfile2",
                    {{"Acme", "Lee", "OH", "A"}, {"Baker", "Lee", "OH", "A"}, {"Cobalt", "Lee", "OH", "A"}});
  }
  // Closes what a test left open when its script ran out mid-way.
  void Abandon() {
    t.program.engine.CloseAllBlocks();
    t.program.listBlock = nullptr;
  }
  std::vector<std::string> Companies(const std::string& block) {
    std::vector<std::string> names;
    for (const EmployerRecord& r : Employers(block)) names.push_back(r.Company);
    return names;
  }
};

TEST_F(Operations, ThreeAddsThenEscStoreThree) {
  ASSERT_TRUE(CreateEmployerList(t.program.engine, "jobfile2").ok());
  AdditionalList(true);
  TypeAddress("Zeta", "Young");
  TypeAddress("Alpha");
  t.device.Press(key::kF10);  // an empty form stores nothing
  TypeAddress("Mid");
  t.device.Press(key::kEsc);
  RunToEnd();
  const auto stored = Employers("jobfile2");
  ASSERT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
  EXPECT_EQ(stored[2].LastName, "Young");
  EXPECT_EQ(stored[0].JobFunctions, "ACEFGHILMO") << "all ten when the field was not visited";
  EXPECT_EQ(stored[0].StateNumber, 0);
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, EditingThePhoneLeavesTheIndexAndACompanyChangeMovesTheEntry) {
  const std::string index = t.dir.Read("jobfile2.IX");
  AdditionalList();
  t.device.Type("e");
  for (int i = 0; i < 8; ++i) t.device.Press(key::kDown);
  t.device.Type("6145551234");
  t.device.Press(key::kEsc);  // Esc does not leave the edit form…
  t.device.Press(key::kF10);  // …F10 does
  const Screen& s = WaitingScreen();
  EXPECT_EQ(CurrentCompany(s), "Acme");
  EXPECT_EQ(s.TextAt(35, 11, 15), "P: 614-555-1234");
  Abandon();
  EXPECT_EQ(t.dir.Read("jobfile2.IX"), index) << "the index is untouched";
  EXPECT_EQ(Employers("jobfile2")[0].Phone, "614-555-1234");

  AdditionalList();
  t.device.Type("e");
  for (int i = 0; i < 5; ++i) t.device.Press(key::kDown);
  t.device.Type("Zenith");
  t.device.Press(key::kF10);
  const Screen& moved = WaitingScreen();
  EXPECT_EQ(CurrentCompany(moved), "Zenith") << "rebuilt around the entry's new place";
  EXPECT_EQ(PreviousCompany(moved), "Cobalt");
  EXPECT_EQ(NextCompany(moved), "");
  Abandon();
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Baker", "Cobalt", "Zenith"}));
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, RemovalAsksUntilYesOrNo) {
  int asked = 0;
  t.device.OnWait(
      [&](const Screen& s) { asked += test::FindOnRow(s, 12, "Do you really want to delete this record?") != 0; });
  AdditionalList();
  t.device.Type("r");
  t.device.Type("x\r");  // neither: asked again
  t.device.Type("n\r");
  t.device.Type("R");
  t.device.Type("y\r");
  const Screen& s = WaitingScreen();
  EXPECT_EQ(asked, 6) << "two waits (the answer, Return) for each of x, n and y";
  EXPECT_EQ(CurrentCompany(s), "Cobalt") << "removing the first record";
  EXPECT_EQ(PreviousCompany(s), "Baker");
  Abandon();
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Baker", "Cobalt"}));
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, TheShippedListLocksButRefusesChanges) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Lee", "OH", "A"}, {"Baker", "Lee", "OH", "A"}});
  int refused = 0;
  t.device.OnWait([&](const Screen& s) { refused += test::FindOnRow(s, 8, "You may not modify the Corvanta") != 0; });
  ShippedList();
  t.device.Type("l");
  t.device.Type("a\re\rr\r");
  const Screen& s = WaitingScreen();
  EXPECT_EQ(s.TextAt(1, 9, 6), "Locked");
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(t.device.Tones().size(), 6u) << "two beeps each";
  Abandon();
  EXPECT_EQ(Employers("jobfile1")[0].Locked, 1);
  ShippedList();
  t.device.Type("u");
  t.device.Press(key::kEsc);
  RunToEnd();
  EXPECT_EQ(Employers("jobfile1")[0].Locked, 0);
  EXPECT_EQ(Companies("jobfile1"), (std::vector<std::string>{"Acme", "Baker"}));
  EXPECT_EQ(Check("jobfile1"), "");
}

TEST_F(Operations, CtrlFLeavesTheShippedListAsItIs) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Lee", "OH", "A"}});
  ShippedList();
  t.device.Press(6);  // Ctrl-F, pressed to find something
  t.device.Type("e");
  int refused = 0;
  t.device.OnWait([&](const Screen& s) { refused += test::FindOnRow(s, 8, "You may not modify the Corvanta") != 0; });
  t.device.Press({key::kReturn, key::kEsc});
  RunToEnd();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(Companies("jobfile1"), (std::vector<std::string>{"Acme"}));
}

TEST_F(Operations, TheModifyKeyOpensTheShippedList) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "Lee", "OH", "A"}});
  ShippedList();
  t.device.Press(kModifyKey);
  t.device.Type("e");
  for (int i = 0; i < 5; ++i) t.device.Press(key::kDown);
  t.device.Type("Bolt");
  t.device.Press({key::kF10, key::kEsc});
  RunToEnd();
  EXPECT_EQ(Companies("jobfile1"), (std::vector<std::string>{"Bolt"}));
  EXPECT_EQ(Check("jobfile1"), "");
}

TEST_F(Operations, AfterAddingFromTheBrowserTheCurrentRecordStays) {
  AdditionalList();
  t.device.Press(key::kDown);
  t.device.Type("a");
  TypeAddress("Bz");
  t.device.Press(key::kEsc);
  const Screen& s = WaitingScreen();
  EXPECT_EQ(PreviousCompany(s), "Acme");
  EXPECT_EQ(CurrentCompany(s), "Baker");
  EXPECT_EQ(NextCompany(s), "Bz") << "its new neighbour";
  Abandon();
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, TooLittleDiskSpaceAddsNothing) {
  t.dos.SetFreeSpace(2499);
  AdditionalList(true);
  const Screen& s = WaitingScreen();
  EXPECT_NE(test::FindOnRow(s, 5, " Warning!! "), 0);
  EXPECT_NE(test::FindOnRow(s, 7, "There is not enough space available on this"), 0);
  EXPECT_NE(test::FindOnRow(s, 13, "Hit <Return> to continue"), 0);
  Abandon();
  t.dos.SetFreeSpace(2500);
  AdditionalList(true);
  TypeAddress("Delta");
  t.device.Press(key::kEsc);
  RunToEnd();
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Acme", "Baker", "Cobalt", "Delta"}));
}

// After adding from the no-records message the window shows what was added, even when the
// count taken before found nothing.
TEST_F(Operations, AddingFromTheNoRecordsMessageShowsTheNewRecord) {
  ASSERT_TRUE(CreateEmployerList(t.program.engine, "jobfile2").ok());
  t.device.Type("\rAV");
  t.device.Press({key::kDown, key::kDown, key::kDown});
  t.device.Type("y");
  t.device.Press(key::kF10);
  t.device.Press(key::kReturn);  // the summary: nothing counted
  int message = 0;
  t.device.OnWait([&](const Screen& s) { message += test::FindOnRow(s, 15, "or press 'A' to add an address") != 0; });
  t.device.Type("A");
  TypeAddress("Acme");
  t.device.Press(key::kEsc);
  const Screen& s = WaitingScreen();
  EXPECT_EQ(message, 1);
  EXPECT_EQ(CurrentCompany(s), "Acme");
  Abandon();
  EXPECT_EQ(Check("jobfile2"), "");
}

// An employer is found by its company key: without a company, first or last name it would
// have none (31 blanks). F10 says so and keeps what was typed; the browser still shows a list
// that already holds such a record.
TEST_F(Operations, AnAddressWithoutANameIsNotStored) {
  AdditionalList(true);
  t.device.Press({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown});  // Address 1
  t.device.Type("1 Main St");
  t.device.Press(key::kF10);
  int said = 0;
  t.device.OnWait([&](const Screen& s) { said += test::FindOnRow(s, 11, "An employer needs a Company,") != 0; });
  t.device.Press(key::kReturn);                          // the message; the form again, the address still in it
  t.device.Press({key::kDown, key::kDown, key::kDown});  // the form starts again at the top: Last Name
  t.device.Type("Young");
  t.device.Press(key::kF10);
  t.device.Press(key::kEsc);
  RunToEnd();
  EXPECT_EQ(said, 1);
  const auto stored = Employers("jobfile2");
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[3].LastName, "Young");
  EXPECT_EQ(stored[3].Address1, "1 Main St") << "nothing typed was lost";
}

TEST_F(Operations, AListHoldingARecordWithoutANameStillBrowses) {
  test::WriteList(t.program, "jobfile2",
                  {{"", "", "OH", "A"}, {"Acme", "Lee", "OH", "A"}, {"Baker", "Lee", "OH", "A"}});
  AdditionalList();
  t.device.Press(key::kDown);
  const Screen& s = WaitingScreen();
  EXPECT_EQ(test::FindOnRow(s, 11, "No records found"), 0);
  EXPECT_EQ(CurrentCompany(s), "Acme");
  EXPECT_EQ(NextCompany(s), "Baker");
  Abandon();
}

// --- Engine failures the operations used to pass over -------------------------------------

TEST_F(Operations, AnAddWhoseKeyCannotBeWrittenTakesItsRecordOutAgain) {
  AdditionalList();
  t.device.Type("a");
  TypeAddress("Delta");
  t.device.Press(key::kReturn);  // the failure message; the add ends there
  t.device.Press(key::kEsc);     // the browser
  std::string shown;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 7, "The address could not be added.")) shown = s.RowText(9) + s.RowText(10) + s.RowText(14);
  });
  // Writes: the settings file keeping the search, the new journal's head byte; then the
  // change's commit: the record, the journal's images in one write, the key's page. The page
  // fails, after the record is on the disk and the journal flushed.
  t.dos.FailNth(DosOp::Write, 5, dos_error::kWriteFault);
  RunToEnd();
  EXPECT_NE(shown.find("Error 10140:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("vocatix-lists repair"), std::string::npos) << "undone: nothing to repair";
  t.dos.Heal();
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Acme", "Baker", "Cobalt"})) << "no orphan record";
  EXPECT_EQ(Check("jobfile2"), "");
}

// A flush the disk fails: the add is not taken for done, the message names the disk's error,
// and the list's next opening leaves it whole, with or without the new employer.
TEST_F(Operations, AnAddWhoseFlushFailsSaysSoAndTheNextOpeningSetsTheListRight) {
  bool armed = false;
  std::string shown;
  t.device.OnWait([&](const Screen& s) {
    if (!armed && test::FindOnRow(s, 3, " Adding Record ")) {
      armed = true;
      t.dos.FailFrom(DosOp::Commit, 1, dos_error::kDriveNotReady);
    }
    if (test::FindOnRow(s, 7, "The address could not be added."))
      shown = s.RowText(9) + s.RowText(10) + s.RowText(12) + s.RowText(13) + s.RowText(15);
  });
  AdditionalList();
  t.device.Type("a");
  TypeAddress("Delta");
  t.device.Press(key::kReturn);  // the failure message; the add ends there
  t.device.Press(key::kReturn);  // the browser finds the list closed, and says so once
  t.device.Press(key::kEsc);     // the browser
  RunToEnd();
  t.dos.Heal();
  EXPECT_NE(shown.find("Error 10190:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The disk failed on jobfile2."), std::string::npos) << shown;
  EXPECT_NE(shown.find("the drive is not ready"), std::string::npos) << shown;
  Abandon();
  FileBlock* list = nullptr;  // the next opening, as the criteria screen makes it
  ASSERT_TRUE(OpenEmployerList(t.program.engine, list, "jobfile2", false, true).ok());
  t.program.engine.CloseBlock(list);
  const std::vector<std::string> companies = Companies("jobfile2");
  EXPECT_TRUE(companies == (std::vector<std::string>{"Acme", "Baker", "Cobalt"}) ||
              companies == (std::vector<std::string>{"Acme", "Baker", "Cobalt", "Delta"}));
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, ARecordThatCannotBeWrittenKeepsItsKey) {
  const std::string index = t.dir.Read("jobfile2.IX");
  AdditionalList();
  t.device.Type("e");
  for (int i = 0; i < 5; ++i) t.device.Press(key::kDown);
  t.device.Type("Zenith");
  bool armed = false, reported = false;
  t.device.OnWait([&](const Screen& s) {
    if (!armed && test::FindOnRow(s, 3, " Editing Record ")) {
      armed = true;
      t.dos.FailFrom(DosOp::Write, 1, dos_error::kWriteFault);
    }
    if (test::FindOnRow(s, 7, "The changes could not be stored.")) {
      reported = true;
      t.dos.Heal();
    }
  });
  t.device.Press({key::kF10, key::kReturn});
  const Screen& s = WaitingScreen();
  EXPECT_TRUE(reported);
  EXPECT_EQ(CurrentCompany(s), "Acme") << "the window shows what the list holds";
  Abandon();
  EXPECT_EQ(t.dir.Read("jobfile2.IX"), index) << "the key did not move";
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Acme", "Baker", "Cobalt"}));
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, ARemovalThatFailsRemovesNothing) {
  bool armed = false;
  std::string shown;
  t.device.OnWait([&](const Screen& s) {
    if (!armed && test::FindOnRow(s, 12, "Do you really want to delete this record?")) {
      armed = true;
      t.dos.FailNth(DosOp::Write, 1, dos_error::kWriteFault);
    }
    if (test::FindOnRow(s, 7, "The address could not be removed.")) shown = s.RowText(9) + s.RowText(10);
  });
  AdditionalList();
  t.device.Type("ry\r\r");
  const Screen& s = WaitingScreen();
  EXPECT_NE(shown.find("Error 10002:"), std::string::npos) << shown;
  EXPECT_EQ(CurrentCompany(s), "Acme") << "still there, still current";
  Abandon();
  EXPECT_EQ(Companies("jobfile2"), (std::vector<std::string>{"Acme", "Baker", "Cobalt"}));
  EXPECT_EQ(Check("jobfile2"), "");
}

TEST_F(Operations, AWalkThatMeetsAnEngineErrorEndsThereAndSaysSoOnce) {
  {
    Engine& engine = t.program.engine;
    FileBlock* list = nullptr;
    engine.OpenBlock(list, "jobfile2", false, true);
    engine.InsertKey(list, kCompanyIndex, 9999, "BZZZ");  // an entry naming no record
    engine.CloseBlock(list);
    ASSERT_TRUE(engine.EngineOk);
  }
  int shown = 0;
  t.device.OnWait([&](const Screen& s) {
    shown += test::FindOnRow(s, 7, "The list could not be read to its end.") != 0 &&
             test::FindOnRow(s, 9, "Error 10070:") != 0 && test::FindOnRow(s, 14, "vocatix-lists repair jobfile2") != 0;
  });
  AdditionalList();
  t.device.Press({key::kDown, key::kReturn});  // Baker: its next step meets the entry
  const Screen& s = WaitingScreen();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(CurrentCompany(s), "Baker");
  EXPECT_EQ(NextCompany(s), "") << "the walk ended there";
  Abandon();
}

}  // namespace
}  // namespace vx
