// The entry form's fields, pictures, marks and the three checks that open pick lists.
#include "browse_fixture.h"
#include "employer/employer_list.h"

namespace vx {
namespace {

struct Form_ : test::Browse {
  void SetUp() override {
    Browse::SetUp();
    ASSERT_TRUE(CreateEmployerList(t.program.engine, "jobfile2").ok());
    AdditionalList(true);
  }
  void Down(int times) {
    for (int i = 0; i < times; ++i) t.device.Press(key::kDown);
  }
  // Adds the form as typed so far under `company` (the cursor is on field `at`).
  void Finish(int at, const std::string& company) {
    Down((5 - at + 15) % 15);
    t.device.Type(company);
    t.device.Press(key::kF10);
  }
  EmployerRecord Stored(const std::string& company) {
    for (const EmployerRecord& r : Employers("jobfile2"))
      if (r.Company == company) return r;
    ADD_FAILURE() << company << " not stored";
    return {};
  }
};

TEST_F(Form_, TheFormAsItOpens) {
  const Screen& s = WaitingScreen();
  // The phone picture shows its fixed hyphens.
  test::ExpectScreen(s, R"(


   █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ Adding Record ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█
   █ Salutation:                                                           █
   █ First Name:                                                           █
   █ Middle Initial:                                                       █
   █ Last Name:                                                            █
   █ Title:                                                                █
   █ Company:                                                              █
   █ Address 1:                                                            █
   █ Address 2:                                                            █
   █ Phone:                -   -                                           █
   █ Fax:                  -   -                                           █
   █ Notes:                                                                █
   █                                                                       █
   █                                                                       █
   █ Job Functions:     ACEFGHILMO                                         █
   █ State:                                                                █
   █                                                                       █
   █                   Press <F10> to Add This Address,                    █
   █                          or <Esc> when done                           █
   █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█)");
  EXPECT_EQ(s.At(6, 4).attr, 0x0F);
  EXPECT_EQ(s.At(25, 4).attr, 0x1E) << "the field being edited";
  EXPECT_EQ(s.At(25, 5).attr, 0x0B);
  EXPECT_EQ(s.At(27, 20).attr, 0x0E);
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

TEST_F(Form_, TheSalutationCheck) {
  struct Case {
    const char* typed;
    std::vector<KeyCode> pick;  // keys for the pick list, when it opens
    const char* stored;
  };
  const Case cases[] = {
      {"mr", {}, "Mr"},
      {"MR", {}, "MR"},
      {"", {}, ""},
      {"mx", {key::kDown, key::kReturn}, "Ms"},
      {"mx", {key::kEsc}, "Mr"},
      {"mx", {key::kEnd, key::kReturn}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    t.device.Type(c.typed);
    t.device.Press(key::kDown);
    for (KeyCode k : c.pick) t.device.Press(k);
    Finish(1, "Case " + std::to_string(n++));
  }
  t.device.Press(key::kEsc);
  RunToEnd();
  n = 0;
  for (const Case& c : cases) EXPECT_EQ(Stored("Case " + std::to_string(n++)).Salutation, c.stored) << c.typed;
}

TEST_F(Form_, MarksFollowTheFields) {
  t.device.Type("mr");
  t.device.Press({key::kDown, key::kDown});
  t.device.Type("q");
  t.device.Press(key::kDown);
  Down(11);                                   // to State
  t.device.Press(key::kDown);                 // leaves State empty: the state list opens
  t.device.Press({key::kEnd, key::kReturn});  // " Other"
  const Screen& s = WaitingScreen();
  EXPECT_EQ(s.TextAt(25, 4, 3), "Mr.");
  EXPECT_EQ(s.TextAt(25, 6, 2), "Q.");
  EXPECT_EQ(s.TextAt(25, 18, 5), "OTHER");
  EXPECT_EQ(s.At(27, 18).attr, 0x0B);
  t.program.engine.CloseAllBlocks();
  t.program.listBlock = nullptr;
}

TEST_F(Form_, TheJobFunctionCheck) {
  struct Case {
    const char* typed;
    std::vector<KeyCode> pick;
    const char* stored;
  };
  const Case cases[] = {
      {"CAC", {}, "CAC"},
      {"CAX", {key::kEsc}, "AC"},                        // A and C selected; table order
      {"Q", {key::kEsc, key::kReturn, key::kEsc}, "A"},  // nothing selected: Esc reopens
      {"CAX", {key::kReturn, key::kEsc}, "C"},           // Return on A removes it
  };
  int n = 0;
  for (const Case& c : cases) {
    Down(13);
    t.device.Type(c.typed);    // the first character clears the ten letters
    t.device.Press(key::kUp);  // leaving runs the check (Down would run the state's as well)
    for (KeyCode k : c.pick) t.device.Press(k);
    for (int i = 0; i < 7; ++i) t.device.Press(key::kUp);  // to Company
    t.device.Type("Case " + std::to_string(n++));
    t.device.Press(key::kF10);
  }
  t.device.Press(key::kEsc);
  RunToEnd();
  n = 0;
  for (const Case& c : cases) EXPECT_EQ(Stored("Case " + std::to_string(n++)).JobFunctions, c.stored) << c.typed;
}

TEST_F(Form_, TheJobFunctionsShowAsTypedUntilTheFirstToggle) {
  Down(13);
  t.device.Type("CAX");
  t.device.Press(key::kUp);
  std::vector<std::string> shown;
  t.device.OnWait([&](const Screen& s) {
    if (test::FindOnRow(s, 5, "Select Job Functions")) shown.push_back(s.TextAt(25, 17, 10));
  });
  t.device.Press({key::kReturn, key::kEsc});  // A off
  for (int i = 0; i < 7; ++i) t.device.Press(key::kUp);
  t.device.Type("Typed");
  t.device.Press({key::kF10, key::kEsc});
  RunToEnd();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "CA        ") << "the typed order, the X left out";
  EXPECT_EQ(shown[1], "C         ");
  EXPECT_EQ(Stored("Typed").JobFunctions, "C");
}

// A number typed or pasted with its punctuation fills the phone picture digit by digit: the
// picture's own hyphens stand where they are, brackets, blanks, dots and a leading +1 are
// passed over without a sound; a letter is still refused.
TEST_F(Form_, PhoneAndFaxTakeANumberInAnyCommonForm) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"(617) 555-0183", "617-555-0183"},  {"617.555.0183", "617-555-0183"},   {"617 555 0183", "617-555-0183"},
      {"+1 617 555 0183", "617-555-0183"}, {"1-617-555-0183", "617-555-0183"}, {"+1 (617) 555-0183", "617-555-0183"},
      {"6175550183", "617-555-0183"},      {"617-555-0183 ", "617-555-0183"},  {"617/555-01x83", "617-555-0183"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Down(8);
    t.device.Type(c.typed);  // the phone
    t.device.Press(key::kDown);
    t.device.Type(c.typed);                                // the fax
    for (int i = 0; i < 4; ++i) t.device.Press(key::kUp);  // to Company
    t.device.Type("Case " + std::to_string(n++));
    t.device.Press(key::kF10);
  }
  t.device.Press(key::kEsc);
  RunToEnd();
  n = 0;
  for (const Case& c : cases) {
    const EmployerRecord r = Stored("Case " + std::to_string(n++));
    EXPECT_EQ(r.Phone, c.stored) << c.typed;
    EXPECT_EQ(r.Fax, c.stored) << c.typed;
  }
  EXPECT_EQ(t.device.Tones().size(), 2u) << "the x in phone and fax, nothing else";
}

TEST_F(Form_, TheStateCheck) {
  struct Case {
    const char* typed;
    std::vector<KeyCode> pick;
    const char* stored;
    int number;
  };
  const Case cases[] = {
      {"ny", {}, "NY", StateNumberOf("NY")},
      {"XX", {key::kEsc, key::kReturn}, "AK", 1},                      // Esc does not close the list
      {"XX", {key::kRight, key::kReturn}, "ID", StateNumberOf("ID")},  // four columns of 13: entry 14
  };
  int n = 0;
  for (const Case& c : cases) {
    Down(14);
    t.device.Type(c.typed);
    t.device.Press(key::kDown);
    for (KeyCode k : c.pick) t.device.Press(k);
    Finish(0, "Case " + std::to_string(n++));
  }
  // F10 in the state field runs its check before the form ends.
  Down(5);
  t.device.Type("Last");
  Down(9);
  t.device.Type("XX");
  t.device.Press({key::kF10, key::kReturn});
  t.device.Press(key::kEsc);
  RunToEnd();
  n = 0;
  for (const Case& c : cases) {
    const EmployerRecord r = Stored("Case " + std::to_string(n++));
    EXPECT_EQ(r.State, c.stored) << c.typed;
    EXPECT_EQ(r.StateNumber, c.number) << c.typed;
  }
  EXPECT_EQ(Stored("Last").State, "AK");
}

}  // namespace
}  // namespace vx
