// The three parallel ports LPT1-LPT3 as this host has them: each has a status byte with the
// bits a PC printer port reports (only not busy, selected and I/O error are looked at) and a
// destination that takes a print job's bytes exactly as the program writes them.
//
// Destinations, from VOCATIX_LPT1 ... VOCATIX_LPT3:
//   dir:PATH   each job a new file in PATH (made when missing), numbered in the order printed
//              and named for what it is: 0007-letters.prn; an existing file is never replaced
//   file:PATH  each job appended to PATH (a printer's device node works the same way)
//   pdf:DIR    each job a new PDF in DIR, numbered and named as for dir: (0007-letters.pdf),
//              the job laid out as printed pages
//   pdfeach:DIR each piece of a job a PDF of its own in DIR, named for whom it is
//              (Acme-Corporation_Lee.pdf; -2, -3 ... on a clash): one for each letter and
//              one for the summary sheet
//   cups:QUEUE each job laid out as PDF pages and handed to the CUPS queue at its end;
//              cups: alone is the default destination
//   none       no printer on the port
// Unset: LPT1 is what the printer set-up chose, else pdf:PRINTOUT (in the program's
// directory); LPT2 and LPT3 none. A value that
// cannot be understood makes its port report an I/O error. A job of dir: or pdf: that fails
// leaves no file that holds nothing of it (an empty .prn, an empty or broken .pdf), and neither
// does a job that printed nothing. A job's own file, or a file that file: names, is made durable
// (synced) once at the job's end; a device or a FIFO is never synced.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

// Writes a job's pages as a PDF file at the path it is given: "" when done, else why not.
using PageRenderer = std::function<std::string(const std::string& path)>;

namespace printer_status {
constexpr uint8_t kNotBusy = 128;
constexpr uint8_t kOutOfPaper = 32;
constexpr uint8_t kSelected = 16;
constexpr uint8_t kIoError = 8;
constexpr uint8_t kReady = kNotBusy | kSelected;
}  // namespace printer_status

// One job's byte stream. Every write says whether all of it went out; `why` is the host's
// reason in plain words when not.
class PrinterJob {
 public:
  virtual ~PrinterJob() = default;
  virtual bool Write(const void* bytes, size_t count, std::string& why) = 0;
  // After a failed Write: how many of its bytes had gone out before it stopped.
  virtual size_t PartlyWritten() const { return 0; }
  // The end of the job: whatever the destination still holds goes out.
  virtual bool Finish(std::string& why) = 0;
  // True when the destination holds every byte until Finish: a failed end sent nothing.
  virtual bool KeepsWholeJob() const { return false; }
  // True when what Write took has not surely gone out before Finish: a destination that keeps
  // the whole job, or a file that Finish makes durable. What the job printed is known then.
  virtual bool SettlesAtEnd() const { return KeepsWholeJob(); }
  // After a Finish that failed, or a failed Write and the Finish after it: how many of the
  // job's first bytes reached the destination for good all the same (a file's bytes synced,
  // the pieces a PDF folder took before it filled up).
  virtual uint64_t Delivered() const { return 0; }
  // After Finish: the file made of the piece that the job's first `end` bytes complete
  // ("EACH/Acme-Tools_Lee.pdf"); "" when the job makes no file of each piece.
  virtual std::string PieceTarget(uint64_t end) const {
    (void)end;
    return "";
  }
  // After Finish, what took the job when the user should know ("The queue ... took it as
  // job 12."); "" otherwise.
  virtual std::string Receipt() const { return ""; }
  // After Finish, the file the printout is in as the user names the place
  // ("PRINTOUT/0007-letters.pdf"); "" when the job went to a printer or made no file.
  virtual std::string Location() const { return ""; }
  // Where the job goes, as the user names it ("PRINTOUT/0007-letters.pdf", "the CUPS queue
  // office"); "" when the port's description says it best.
  virtual std::string Target() const { return ""; }
  // True when the destination prints pages (pdf:, cups:) rather than a pin-feed printer's
  // stream: labels and envelopes then go as sheets and envelope pages.
  virtual bool TakesPages() const { return false; }
  // True when a printer is fed paper sheet by sheet (file:); a folder of files has no sheet
  // to insert.
  virtual bool FeedsSheets() const { return false; }
  // For a job that takes pages: its pages come from `render` instead of the byte stream, on
  // the print queue's `media` ("Letter", "EnvDL"; "" for the queue's own).
  virtual void RenderPagesWith(PageRenderer render, const std::string& media) {
    (void)render;
    (void)media;
  }
  // True when the destination makes a file of each piece of the job (pdfeach:).
  virtual bool SplitsPieces() const { return false; }
  // The bytes written since the last piece are one piece, named `name` ("Acme Corporation_Lee").
  virtual void EndPiece(const std::string& name) { (void)name; }
};

// What a port's destination is, for the screens that name it.
enum class PortKind { Printer, Queue, PdfFolder, PdfEach, Folder, File };

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual uint8_t Status() = 0;
  // A new job named for what it prints ("list", "order-form"); nothing, with `why`, when the
  // destination cannot take one.
  virtual std::unique_ptr<PrinterJob> StartJob(const std::string& what, std::string& why) = 0;
  // What the port prints to, for messages ("the folder PRINTOUT").
  virtual std::string Describe() const = 0;
  // The kind of destination, and its folder, file or queue as the user named it ("PRINTOUT";
  // "" for the default queue).
  virtual PortKind Kind() const { return PortKind::Printer; }
  virtual std::string Place() const { return ""; }
};

struct PrinterPorts {
  std::array<std::unique_ptr<PrinterPort>, 3> port;  // LPT1, LPT2, LPT3; null: none
  // What each port was made from ("pdf:PRINTOUT"; "" for a port set up otherwise), and the
  // paper of PDF pages ("a4"; "" for the host's: PAPERSIZE, /etc/papersize).
  std::array<std::string, 3> destination;
  std::string paper;
  // The environment variables that chose at start-up (VOCATIX_LPT1, PAPERSIZE): they choose
  // again at the next start, whatever the printer set-up keeps.
  std::vector<std::string> setByEnvironment;
};

// The port a destination text stands for ("dir:PRINTOUT", "file:/dev/usb/lp0", "none"),
// printing PDF pages on `paper` ("" the host's). Relative paths are taken from `home`.
std::unique_ptr<PrinterPort> PortFor(const std::string& destination, const std::string& home,
                                     const std::string& paper = "");

// Each port made again from its destination text, on the ports' paper (after either changed);
// a port set up without a text stays as it is.
void RemakePorts(PrinterPorts& ports, const std::string& home);

// A piece's name as a file name every file system takes: letters and digits (accented ones
// plain), a run of blanks as "-", "_" kept, nothing else; at most 60 characters; "piece" when
// nothing is left.
std::string PieceFileName(const std::string& name);

// The three ports as the environment sets them (`variable` reads one, null when unset); where
// it sets none, LPT1 goes to `lpt1` and the paper is `paper` when they are given (the printer
// set-up's choice).
PrinterPorts PortsFromEnvironment(const std::string& home, const std::function<const char*(const char*)>& variable,
                                  const std::string& lpt1 = "", const std::string& paper = "");

}  // namespace vx
