/*
 * Gathers the start-up steps. The title screen also copies the shipped list in on a first start
 * and reports that. The write check loops on a writability probe until it passes or the user gives
 * up, then writes the sample letter. Only when the directory proved writable does it advance a
 * counter kept as a 4-byte number in jobrefer.dat. A file-handle count shows configuration advice
 * when fewer than 20 handles can be open.
 */
#include "app/startup.h"

#include <cstdlib>

#include "app/first_start.h"
#include "host/text_file.h"
#include "host/write_probe.h"
#include "store/bytes.h"
#include "ui/conventions.h"
#include "ui/program.h"

namespace vx {

void ShowTitleScreen(Program& program) {
  Screen& screen = program.screen();
  // The window object lives until the function returns, which is after the wait for Return.
  MessageWindow window(screen, Rect{3, 2, 78, 24});
  screen.DrawFrame(Rect{30, 3, 51, 7}, screen.MapColour(attr::kRed));
  screen.WriteCentred(2, "V O C A T I X (TM)", attr::kYellow);
  screen.WriteCentred(4, "Version 3.1,  1992", attr::kYellow);
  screen.WriteCentred(7, "This is a Job-Search program  for Entry-Level as well as Executive", attr::kLightCyan);
  screen.WriteCentred(8, "positions. The employer information is updated by us periodically.", attr::kLightCyan);
  screen.WriteCentred(11, "VOCATIX is a trademark of Corvanta Software Inc.", attr::kWhite);
  // At most the window's 74 inside columns: a longer line would run over the frame.
  screen.WriteCentred(12, "Corvanta, 1450 Lakeview Parkway, Suite 210, Fairmont, OH 43999", attr::kWhite);
  screen.WriteCentred(13, "Copyright (C) 1992 Corvanta Software Inc.  All rights reserved.", attr::kWhite);
  screen.WriteCentred(15, "To order call (555) 555-0142  -  Customer service (555) 555-0143", attr::kYellow);
  const std::string manual = "At DOS-prompt, print the manual with command:  ";
  screen.WriteAt(4, 19, manual, attr::kWhite);
  // The command starts right after the prompt text, at column 4 plus its length, in another
  // colour.
  screen.WriteAt(4 + static_cast<int>(manual.size()), 19, "COPY PRINTME.DOC PRN", attr::kLightGreen);
  // The same on this system, on the free row below.
  const std::string onLinux = "On Linux:  ";
  const std::string command = "lp PRINTME.DOC";
  screen.WriteAt(4, 20, onLinux, attr::kWhite);
  screen.WriteAt(4 + static_cast<int>(onLinux.size()), 20, command, attr::kLightGreen);
  screen.WriteAt(4 + static_cast<int>(onLinux.size() + command.size()), 20,
                 "  at the shell, or P in the main menu's help", attr::kWhite);
  // Done before the wait so its message shows on this screen; when it returns "", no row is
  // written.
  const std::string copied = ProvideShippedList(program);
  if (!copied.empty()) screen.WriteCentred(17, copied, attr::kLightGreen);
  screen.WriteCentred(21, "Hit <Return> to continue", attr::kBlinkYellow);
  WaitForReturn(program.console);
}

namespace {

// The write-protect message; true when the user wants to try again.
bool AskRetryWriteProtected(Program& program) {
  Screen& screen = program.screen();
  MessageWindow window(screen, kStandardMessageWindow);
  screen.WriteCentred(5, "ERROR!! Disk is Write-Protected.", attr::kWhite);
  screen.WriteCentred(7, "Please remove write-protect tab.", attr::kWhite);
  screen.WriteCentred(10, "Hit <Return> to try again,", attr::kYellow);
  screen.WriteCentred(12, "or <Esc> to return to DOS.", attr::kYellow);
  return WaitForReturnOrEsc(program.console) == WaitResult::Return;
}

// Needs exactly four bytes, decoded by GetI32; a failed or short read, e.g. of a 2-byte file,
// returns false and leaves number untouched.
bool ReadNumber(Dos& dos, DosHandle handle, int32_t& number) {
  uint8_t bytes[4];
  const auto got = dos.Read(handle, bytes, sizeof bytes);
  if (!got.ok() || got.value != sizeof bytes) return false;
  number = GetI32(bytes);
  return true;
}

bool WriteNumber(Dos& dos, DosHandle handle, int32_t number) {
  uint8_t bytes[4];
  PutI32(bytes, number);
  const auto put = dos.Write(handle, bytes, sizeof bytes);
  return put.ok() && put.value == sizeof bytes;
}

// Creates `name` holding the number 0 and opens it for reading and writing.
DosResult<DosHandle> CreateWithZero(Dos& dos, const std::string& name) {
  // A failed create returns its error as is; otherwise the file is closed after the zero is
  // written and reopened ReadWrite for the caller.
  const auto created = dos.Create(name);
  if (!created.ok()) return created;
  WriteNumber(dos, created.value, 0);
  dos.Close(created.value);
  return dos.Open(name, OpenMode::ReadWrite);
}

}  // namespace

// Built once as a static on first call and shared by every caller.
const std::vector<std::string>& SampleLetterLines() {
  static const std::vector<std::string> lines = {
      "This letter was written with VOCATIX, the job-search program",
      "that keeps the addresses of employers for you. It picks them",
      "by region, by job function or by both, and prints the list of",
      "the employers you have chosen.",
      "",
      "VOCATIX merges a letter such as this one with every address you",
      "select. It adds the date, the salutation and the margins, so",
      "that each employer receives a personalized letter, and it ends",
      "the run with a summary sheet that records what was mailed and",
      "to whom.",
      "",
      "Labels and envelopes come from the same selection: return-",
      "address labels with your own address, address labels for the",
      "employers, both of them interleaved, or envelopes with both",
      "addresses in place. One search gives letters, labels and",
      "envelopes that match one for one.",
      "",
      "You can type in further addresses from advertisements and from",
      "local business directories; VOCATIX keeps them in your own list.",
      "Wish you all the best!",
      "",
      "Sincerely,",
      "",
      "(Your name and address could come",
      "here if this was an actual letter)",
      "",
      "Corvanta Software Inc.",
      "1450 Lakeview Parkway, Suite 210",
      "Fairmont, OH 43999",
      "U.S.A.",
      "",
      "Orders:   (555) 555-0142",
      "Service:  (555) 555-0143",
      "Fax:      (555) 555-0144",
  };
  return lines;
}

void WriteSampleLetter(Dos& dos) {
  // A new file renamed into place: a SAMPLE1.LET that is a link to another file is replaced,
  // never written through. Errors here are not the user's concern.
  (void)WriteTextLines(dos, "SAMPLE1.LET", SampleLetterLines());
}

int32_t AdvanceReferenceNumber(Dos& dos) {
  const std::string name = "jobrefer.dat";
  const auto attrs = dos.GetAttributes(name);
  DosResult<DosHandle> file;
  // A missing name, or one that is a directory, takes the create path.
  if (!attrs.ok() || attrs.value.directory) {
    file = CreateWithZero(dos, name);
  } else {
    file = dos.Open(name, OpenMode::ReadWrite);
  }
  int32_t number = 0;
  // Falls back to 0 on a failed open, a short read, or a stored value beyond plus or minus
  // 1000000000. The value is widened to int64_t first, so abs of the most negative int32_t cannot
  // overflow. E.g. a stored 1500000000 gives a new file and a result of 1.
  if (!file.ok() || !ReadNumber(dos, file.value, number) || std::abs(static_cast<int64_t>(number)) > 1000000000) {
    if (file.ok()) dos.Close(file.value);
    number = 0;
    file = CreateWithZero(dos, name);
  }
  ++number;
  if (file.ok()) {
    // The read moved four bytes on, so the new value is written back over the old one from the
    // start.
    dos.Seek(file.value, 0, SeekOrigin::Start);
    WriteNumber(dos, file.value, number);
    dos.Close(file.value);
  }
  // Returned even when no file could be opened; then it is 1 and nothing is stored.
  return number;
}

bool StartupWriteCheck(Program& program) {
  bool gaveUp = false;
  // Asks again after each failed probe until the probe passes or the user answers with Esc.
  while (!ProbeWritable(program.dos)) {
    if (!AskRetryWriteProtected(program)) {
      gaveUp = true;
      break;
    }
  }
  if (gaveUp) {
    Screen& screen = program.screen();
    // After giving up, the screen is cleared with a normal cursor.
    screen.SetTextAttr(0x0F);
    screen.SetCursorShape(CursorShape::Normal);
    screen.Clear();
  }
  // Written even after giving up; only the reference number depends on the check having passed.
  WriteSampleLetter(program.dos);
  if (!gaveUp) program.ReferenceNumber = AdvanceReferenceNumber(program.dos);
  // True when the user gave up at the write-protect message.
  return gaveUp;
}

int CountFileHandles(Dos& dos) {
  std::vector<DosHandle> opened;
  // Opens null-device handles until one fails, at most 255, then closes them all. The total adds
  // the handles already in use, e.g. 12 opened with 5 in use gives 17.
  while (opened.size() < 255) {
    const auto nul = dos.OpenNullDevice();
    if (!nul.ok()) break;
    opened.push_back(nul.value);
  }
  for (DosHandle h : opened) dos.Close(h);
  return static_cast<int>(opened.size()) + dos.HandlesInUse();
}

void ShowConfigurationAdvice(Program& program) {
  // E.g. a count of 17 shows the advice; 20 or more returns at once.
  if (CountFileHandles(program.dos) >= 20) return;
  Screen& screen = program.screen();
  MessageWindow window(screen, Rect{3, 3, 78, 22});
  screen.WriteAt(3, 2, "IMPORTANT:  If you get an Error message, and before calling for help--", attr::kLightCyan);
  static const char* const kAdvice[] = {
      "Check the contents of the  CONFIG.SYS  file on your  DOS  disk  with the",
      "command  TYPE CONFIG.SYS.  If it does not contain the two lines as shown",
      "below, then add these two lines to the CONFIG.SYS file to prevent error-",
      "messages.  You can use VOCATIX's own  text-editor  (Option 3, MAIN MENU)",
      "to create/modify the CONFIG.SYS file.  Alternatively, you  may  copy the",
      "CONFIG.SYS file that we have saved on your VOCATIX disk to your DOS disk",
      "(Caution: It will overwrite any existing file).  Don't forget to RE-BOOT",
      "the computer after making these changes.  The two lines to have are:",
  };
  // Eight advice lines on rows 5 to 12; the two required lines follow on rows 14 and 15.
  for (int i = 0; i < 8; ++i) screen.WriteAt(2, 5 + i, kAdvice[i], attr::kYellow);
  screen.WriteAt(31, 14, "FILES = 40", attr::kWhite);
  screen.WriteAt(31, 15, "BUFFERS = 40", attr::kWhite);
  screen.WriteCentred(17, "Hit <Return> to continue", attr::kYellow);
  WaitForReturn(program.console);
}

}  // namespace vx
