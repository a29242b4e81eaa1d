// Finding a printer, the job screens, the channel and the print walk, with ports whose status
// bits and received bytes the tests control, and the real dir:, file: and none ports.
#include "print/print_control.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "employer/employer_list.h"
#include "print/letters.h"
#include "print/order_form.h"
#include "support/engine_start.h"
#include "support/list_fixture.h"
#include "ui/conventions.h"

namespace vx {
namespace {

// A port whose status the test sets and whose jobs it reads; writes fail once `room` bytes
// have gone out.
struct FakePort : PrinterPort {
  uint8_t status = printer_status::kReady;
  std::vector<std::string> jobs;
  size_t room = SIZE_MAX;
  int finished = 0;
  std::function<void()> onWrite;  // called as each piece is handed over

  struct Job : PrinterJob {
    FakePort& port;
    explicit Job(FakePort& p) : port(p) {}
    bool Write(const void* bytes, size_t count, std::string& why) override {
      if (port.onWrite) port.onWrite();
      if (port.jobs.back().size() + count > port.room) {
        why = "No space left on device";
        return false;
      }
      port.jobs.back().append(static_cast<const char*>(bytes), count);
      return true;
    }
    bool Finish(std::string&) override { return ++port.finished, true; }
    bool FeedsSheets() const override { return true; }  // a printer, as a device on file: is
  };
  uint8_t Status() override { return status; }
  std::unique_ptr<PrinterJob> StartJob(const std::string&, std::string&) override {
    jobs.emplace_back();
    return std::make_unique<Job>(*this);
  }
  std::string Describe() const override { return "a test port"; }
};

struct Printing : ::testing::Test {
  test::TestProgram t;
  std::array<FakePort*, 3> ports{};
  void SetUp() override {
    SetUpColours(t.program);
    test::StartEngine(t.program.engine);
    for (size_t i = 0; i < 3; ++i) {
      auto port = std::make_unique<FakePort>();
      ports[i] = port.get();
      t.program.printers.port[i] = std::move(port);
    }
  }
  // Walks the shipped list printing each company on a line; the companies printed.
  std::vector<std::string> Walk(WalkEnd expected, bool skipLocked = false) {
    EXPECT_TRUE(OpenEmployerList(t.program.engine, t.program.listBlock, "jobfile1", false, false).ok());
    MessageWindow window(t.screen(), Rect{15, 7, 65, 18});
    PrinterChannel channel(0);  // every write goes out at once
    EXPECT_TRUE(channel.Open(t.program, "lpt1", "list"));
    std::vector<std::string> printed;
    const WalkResult walk = PrintWalk(
        t.program, channel,
        [&](const EmployerRecord& r) {
          printed.push_back(r.Company);
          channel.Line(r.Company);
          return true;
        },
        skipLocked);
    EXPECT_EQ(walk.end, expected);
    channel.Close();
    ReportWalkFailure(t.program, channel, walk);
    t.program.engine.CloseAllBlocks();
    t.program.listBlock = nullptr;
    return printed;
  }
};

TEST_F(Printing, FindPrinterTakesTheFirstReadyPort) {
  using namespace printer_status;
  struct Case {
    const char* what;
    std::array<uint8_t, 3> status;
    const char* found;
  };
  const Case cases[] = {
      {"only the second", {0, kReady, 0}, "lpt2"},
      {"the first and the third", {kReady, 0, kReady}, "lpt1"},
      {"an I/O error is skipped", {kReady | kIoError, 0, kReady}, "lpt3"},
      {"out of paper is taken", {kReady | kOutOfPaper, 0, 0}, "lpt1"},
      {"busy is not ready", {kSelected, kNotBusy, 0}, ""},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < 3; ++i) ports[i]->status = c.status[i];
    EXPECT_EQ(FindPrinter(t.program), c.found) << c.what;
  }
  t.program.printers.port[0].reset();
  EXPECT_EQ(FindPrinter(t.program), "") << "none on any port";
}

TEST_F(Printing, TheReadyPromptAndTheNoPrinterMessage) {
  MessageWindow window(t.screen(), Rect{15, 7, 65, 18});
  t.device.Press({'x', key::kReturn});
  EXPECT_TRUE(ConfirmPrinterReady(t.program));
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_NE(test::FindOnRow(s, 10, "Please make sure that the printer is ON"), 0);
  EXPECT_NE(test::FindOnRow(s, 13, "Hit <Return> to begin printing, or <Esc>"), 0);
  EXPECT_EQ(s.CursorCol(), 15);
  EXPECT_EQ(s.CursorRow(), 7);
  t.device.Press(key::kEsc);
  EXPECT_FALSE(ConfirmPrinterReady(t.program));
  t.device.Press({key::kReturn, key::kReturn, key::kEsc});  // Return does nothing there
  ReportNoPrinter(t.program);
  EXPECT_EQ(t.device.KeysLeft(), 0u);
  EXPECT_NE(test::FindOnRow(t.device.LastWaitScreen(), 10, "A printer could not be found on your system."), 0);
}

TEST_F(Printing, SuspendingBetweenRecords) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "", "OH", "A"}, {"Baker", "", "OH", "A", 1}, {"Cobalt", "", "OH", "A"}});
  const std::vector<std::string> all{"Acme", "Baker", "Cobalt"};
  t.device.Press('x');  // any other key: no effect
  EXPECT_EQ(Walk(WalkEnd::Completed), all);
  t.device.Press({key::kEsc, key::kReturn});  // the record at hand once, nothing skipped
  EXPECT_EQ(Walk(WalkEnd::Completed), all);
  t.device.Press({key::kEsc, key::kEsc});  // on the first record: it is still printed
  EXPECT_EQ(Walk(WalkEnd::Cancelled), std::vector<std::string>{"Acme"});
  EXPECT_EQ(Walk(WalkEnd::Completed, true), (std::vector<std::string>{"Acme", "Cobalt"})) << "locked skipped";
  EXPECT_EQ(ports[0]->jobs.back(), "Acme\r\nCobalt\r\n");
}

// The walk takes the run of the index whose keys, cut to a bound's length, lie between the
// bounds, over more entries than it takes at a time.
TEST_F(Printing, TheRangeIsTheRunOfKeysWhoseFirstLettersLieBetweenItsBounds) {
  std::vector<test::Employer> employers;
  std::vector<std::string> companies;
  for (const char* first : {"A", "AZ", "B", "BA", "BZZ", "C", "CA", "D"})
    for (int i = 0; i < 300; ++i) companies.push_back(std::string(first) + std::to_string(1000 + i));
  companies.push_back("B");  // a key that is the bound itself
  for (const std::string& c : companies) employers.push_back({c, "", "OH", "A"});
  test::WriteList(t.program, "jobfile1", employers);
  std::sort(companies.begin(), companies.end());
  struct Case {
    const char* start;
    const char* end;
  };
  const Case cases[] = {{"A", "Z"}, {"B", "C"}, {"BA", "BZ"}, {"AZ", "B"}, {"C", "Z"}, {"A", "BA"}, {"E", "Z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    t.program.criteria.StartCompany = c.start;
    t.program.criteria.EndCompany = c.end;
    const std::string start = c.start, end = c.end;
    std::vector<std::string> expected;
    for (const std::string& company : companies)
      if ((start == "A" || company.substr(0, start.size()) >= start) &&
          (end == "Z" || company.substr(0, end.size()) <= end))
        expected.push_back(company);
    EXPECT_EQ(Walk(WalkEnd::Completed), expected);
  }
}

TEST_F(Printing, AnEmptyRangeOpensAndClosesTheChannel) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "", "OH", "A"}});
  t.program.criteria.StartCompany = "ZZ";
  EXPECT_TRUE(Walk(WalkEnd::Completed).empty());
  EXPECT_EQ(ports[0]->jobs.size(), 1u);
  EXPECT_EQ(ports[0]->jobs[0], "");
  EXPECT_EQ(ports[0]->finished, 1);
}

// A failed write is not printing: the job stops after the record at hand and says why and
// how much went out.
TEST_F(Printing, AWriteThatFailsStopsTheJobAndSaysSo) {
  test::WriteList(t.program, "jobfile1",
                  {{"Acme", "", "OH", "A"}, {"Baker", "", "OH", "A"}, {"Cobalt", "", "OH", "A"}});
  ports[0]->room = 8;
  t.device.PressAtWait(key::kReturn);  // for the failure message, not the walk's polls
  EXPECT_EQ(Walk(WalkEnd::WriteFailed), (std::vector<std::string>{"Acme", "Baker"}));
  const Screen& s = t.device.LastWaitScreen();
  EXPECT_NE(test::FindOnRow(s, 9, "Printing failed:"), 0);
  EXPECT_NE(test::FindOnRow(s, 10, "No space left on device"), 0);
  EXPECT_NE(test::FindOnRow(s, 12, "6 bytes were sent before it stopped."), 0);
}

TEST_F(Printing, AnEngineErrorEndsTheWalkAndIsShown) {
  test::WriteList(t.program, "jobfile1", {{"Acme", "", "OH", "A"}, {"Cobalt", "", "OH", "A"}});
  FileBlock* list = nullptr;
  ASSERT_TRUE(OpenEmployerList(t.program.engine, list, "jobfile1", false, false).ok());
  t.program.engine.InsertKey(list, kCompanyIndex, 9999, "BZZZ");
  t.program.engine.CloseBlock(list);
  bool shown = false;
  t.device.OnWait([&](const Screen& s) {
    shown |= test::FindOnRow(s, 7, "The list could not be printed to its end.") != 0 &&
             test::FindOnRow(s, 14, "vocatix-lists repair jobfile1") != 0;
  });
  t.device.PressAtWait(key::kReturn);
  EXPECT_EQ(Walk(WalkEnd::EngineFailed), std::vector<std::string>{"Acme"});
  EXPECT_TRUE(shown);
}

// A folder port is ready only when a job file can really be made in its folder, whoever runs
// the program; one that is not leaves the job to the next port.
TEST_F(Printing, AFolderPortIsReadyWhenAFileCanBeMadeInIt) {
  t.dir.Write("afile", "x");
  struct Case {
    const char* destination;
    bool ready;
  };
  const Case cases[] = {
      {"dir:afile/sub", false},  // under a file: no folder can be made
      {"dir:afile", false},     {"pdf:afile/sub", false}, {"dir:/proc/vocatix", false},
      {"dir:new", true},        {"pdf:PRINTOUT", true},
  };
  for (const Case& c : cases) {
    t.program.printers.port[0] = PortFor(c.destination, t.dir.path());
    EXPECT_EQ(FindPrinter(t.program), c.ready ? "lpt1" : "lpt2") << c.destination;
  }
  EXPECT_TRUE(std::filesystem::is_directory(t.dir.File("new"))) << "made when missing";
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.File("new"))) << "nothing left behind";
}

// A piece the destination took only part of still counts for what it took: the failure says
// as many bytes as the printer got.
TEST_F(Printing, PartlyWrittenPiecesAreCountedAsSent) {
  constexpr rlim_t kRoom = 50000;  // the file may grow to this, then writes stop short
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = kRoom;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  t.program.printers.port[0] = PortFor("file:out.prn", t.dir.path());
  PrinterChannel channel;
  ASSERT_TRUE(channel.Open(t.program, "lpt1", "list"));
  for (int piece = 0; piece < 3 && !channel.Failed(); ++piece) channel.Write(std::string(20000, 'x'));
  channel.Close();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(channel.Failed());
  EXPECT_EQ(channel.BytesSent(), kRoom);
  EXPECT_EQ(std::filesystem::file_size(t.dir.File("out.prn")), kRoom);
}

// A terminal's view: the screen as the program last had it shown.
struct ShowingDevice : HeadlessDevice {
  Screen shown;
  void Show(const Screen& screen, bool waiting) override {
    shown = screen;
    HeadlessDevice::Show(screen, waiting);
  }
};

// What a job says while it prints is on the terminal before a piece goes to the printer, so
// that it is seen while the write blocks.
TEST(PrintingScreens, TheJobsMessageIsShownBeforeEachPieceGoesOut) {
  test::TempDir dir;
  ShowingDevice device;
  Console console{device};
  PosixDos dos{dir.path()};
  FixedClock clock{Date{1992, 6, 15}};
  Program program{console, dos, clock};
  SetUpColours(program);
  test::StartEngine(program.engine);
  auto port = std::make_unique<FakePort>();
  std::vector<Screen> atWrites;
  port->onWrite = [&] { atWrites.push_back(device.shown); };
  program.printers.port[0] = std::move(port);

  device.Press(key::kReturn);  // the printer is ready
  PrintOrderForm(program);
  ASSERT_EQ(atWrites.size(), 1u);
  EXPECT_NE(test::FindOnRow(atWrites.back(), 13, "Printing..."), 0) << atWrites.back().RowText(13);

  atWrites.clear();
  test::WriteList(program, "jobfile1", {{"Acme", "Doe", "OH", "A"}});
  dir.Write("COVER.LET", "Thank you.\r\n");
  program.letterDirectory = dir.path() + "/";
  device.Press({key::kReturn, key::kReturn, key::kF10, key::kF10, key::kReturn});  // up to the printer
  device.PressAtWait(key::kReturn);                                                // the pause
  PrintLetters(program);
  ASSERT_EQ(atWrites.size(), 2u) << "the first letter before the pause, then the summary";
  EXPECT_NE(test::FindOnRow(atWrites[0], 11, "Printing..."), 0) << atWrites[0].RowText(11);
  EXPECT_NE(test::FindOnRow(atWrites[1], 11, "Printing summary sheet..."), 0) << atWrites[1].RowText(11);
}

TEST(PrinterPorts, TheRealDestinations) {
  test::TempDir dir;
  auto folder = PortFor("dir:PRINTOUT", dir.path());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->Status(), printer_status::kReady) << "a folder that can be made";
  std::string why;
  for (const char* bytes : {"one", "two"}) {
    auto job = folder->StartJob("list", why);
    ASSERT_TRUE(job) << why;
    EXPECT_TRUE(job->Write(bytes, 3, why));
    EXPECT_TRUE(job->Finish(why));
  }
  EXPECT_EQ(dir.Read("PRINTOUT/0001-list.prn"), "one");
  EXPECT_EQ(dir.Read("PRINTOUT/0002-list.prn"), "two");
  dir.Write("PRINTOUT/0007-letters.prn", "kept");
  auto job = folder->StartJob("order-form", why);
  ASSERT_TRUE(job);
  EXPECT_TRUE(job->Write("x", 1, why));
  EXPECT_TRUE(job->Finish(why));
  EXPECT_TRUE(dir.Exists("PRINTOUT/0008-order-form.prn")) << "numbered after the highest";
  EXPECT_EQ(job->Location(), "PRINTOUT/0008-order-form.prn") << "named as the user named the folder";
  auto empty = folder->StartJob("list", why);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Finish(why));
  EXPECT_FALSE(dir.Exists("PRINTOUT/0009-list.prn")) << "a job that printed nothing makes no file";
  EXPECT_EQ(empty->Location(), "");
  EXPECT_EQ(dir.Read("PRINTOUT/0007-letters.prn"), "kept") << "never overwritten";

  auto file = PortFor("file:out.prn", dir.path());
  for (const char* bytes : {"ab", "cd"}) {
    auto appended = file->StartJob("list", why);
    ASSERT_TRUE(appended);
    EXPECT_TRUE(appended->Write(bytes, 2, why));
    EXPECT_TRUE(appended->Finish(why));
  }
  EXPECT_EQ(dir.Read("out.prn"), "abcd") << "appended";
  EXPECT_FALSE(PortFor("none", dir.path())) << "no printer";
  EXPECT_TRUE(PortFor("lpt9", dir.path())->Status() & printer_status::kIoError);
  EXPECT_TRUE(PortFor("dir:out.prn", dir.path())->Status() & printer_status::kIoError) << "a file is no folder";

  // Unset: LPT1 prints PDFs into PRINTOUT, the others are none.
  const PrinterPorts ports = PortsFromEnvironment(dir.path(), [](const char*) -> const char* { return nullptr; });
  EXPECT_TRUE(ports.port[0]);
  EXPECT_EQ(ports.port[0]->Describe(), "PDF files in the folder " + dir.path() + "/PRINTOUT");
  EXPECT_FALSE(ports.port[1]);
  EXPECT_FALSE(ports.port[2]);
}

TEST(PrinterPorts, PieceFileNamesEveryFileSystemTakes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Acme Corporation_Lee", "Acme-Corporation_Lee"},
      {"M\x81ller  &  S\x94hne GmbH_\x9Anal", "Muller-Sohne-GmbH_unal"},  // ü, ö, Ü as CP437 holds them
      {"../../etc/passwd_x", "etcpasswd_x"},
      {"", "piece"},
      {"***", "piece"},
      {std::string(80, 'a'), std::string(60, 'a')},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(PieceFileName(name), file) << name;
}

TEST(PrinterPorts, APdfFolderMakesANumberedPdfAJob) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.File("PRINTOUT"));
  dir.Write("PRINTOUT/0003-list.prn", "raw");
  auto port = PortFor("pdf:PRINTOUT", dir.path());
  EXPECT_EQ(port->Status(), printer_status::kReady);
  std::string why;
  auto job = port->StartJob("letters", why);
  ASSERT_TRUE(job) << why;
  EXPECT_TRUE(job->Write("Dear Sir:\r\n\x0C", 12, why));
  EXPECT_TRUE(job->Finish(why)) << why;
  const std::string pdf = dir.Read("PRINTOUT/0004-letters.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << "numbered after the raw job before it";
  EXPECT_EQ(dir.Read("PRINTOUT/0003-list.prn"), "raw");
  EXPECT_EQ(job->Location(), "PRINTOUT/0004-letters.pdf");
  auto nothing = port->StartJob("labels", why);
  ASSERT_TRUE(nothing) << why;
  EXPECT_TRUE(nothing->Finish(why)) << why;
  EXPECT_FALSE(dir.Exists("PRINTOUT/0005-labels.pdf")) << "a job that printed nothing makes no file, not a blank page";
  EXPECT_EQ(nothing->Location(), "");
}

// Files of this process can grow to `bytes` and no further for the object's life: a write
// past it fails (EFBIG) as on a full disk. Only regular files are limited.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit before_{};
  sighandler_t oldHandler_;
};

// A job that fails on a full disk before its first byte leaves no empty file behind; one that
// got some bytes out keeps them, as the failure message counts them.
TEST(PrinterPorts, AFailedJobLeavesNoEmptyFile) {
  struct Case {
    const char* destination;
    rlim_t room;
    const char* file;
    bool kept;
  };
  const Case cases[] = {{"dir:PRINTOUT", 0, "PRINTOUT/0001-list.prn", false},
                        {"pdf:PRINTOUT", 0, "PRINTOUT/0001-list.pdf", false},
                        {"pdf:PRINTOUT", 200, "PRINTOUT/0001-list.pdf", false},  // a PDF cut short is no PDF
                        {"dir:PRINTOUT", 5, "PRINTOUT/0001-list.prn", true}};
  for (const Case& c : cases) {
    test::TempDir dir;
    auto port = PortFor(c.destination, dir.path());
    std::string why;
    auto job = port->StartJob("list", why);
    ASSERT_TRUE(job) << why;
    bool wrote = false, finished = false;
    {
      FileSizeLimit full(c.room);
      wrote = job->Write("Dear Sir:\r\n\x0C", 12, why);
      std::string finishing;
      finished = job->Finish(finishing);
    }
    EXPECT_FALSE(wrote && finished) << c.destination << " " << c.room << ": the job failed";
    EXPECT_EQ(dir.Exists(c.file), c.kept) << c.destination << " " << c.room;
    if (c.kept) {
      EXPECT_EQ(dir.Read(c.file), "Dear ");
    }
  }
}

// The program killed while it writes a PDF (here by the file-size signal, as a crash would):
// the job's file name holds no PDF cut short, only the empty file that claimed its number.
TEST(PrinterPorts, APdfCutShortByACrashIsNeverUnderItsName) {
  test::TempDir dir;
  auto port = PortFor("pdf:PRINTOUT", dir.path());
  std::string why;
  auto job = port->StartJob("list", why);
  ASSERT_TRUE(job) << why;
  ASSERT_TRUE(job->Write("Dear Sir:\r\n\x0C", 12, why));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit room{};
    ::getrlimit(RLIMIT_FSIZE, &room);
    room.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &room);
    std::string finishing;
    job->Finish(finishing);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write past 200 bytes ended it";
  EXPECT_EQ(dir.Read("PRINTOUT/0001-list.pdf"), "");
}

TEST(PrinterPorts, AFullFileSystemIsAFailedWrite) {
  // /dev/full takes no byte: the write says why.
  auto port = PortFor("file:/dev/full", "/");
  std::string why;
  auto job = port->StartJob("list", why);
  ASSERT_TRUE(job) << why;
  EXPECT_FALSE(job->Write("x", 1, why));
  EXPECT_EQ(why, "No space left on device");
}

}  // namespace
}  // namespace vx
