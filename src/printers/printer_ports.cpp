#include "printers/printer_ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/cp437.h"
#include "printers/cups_port.h"
#include "printers/page_renderer.h"

namespace vx {
namespace {

std::string Reason(int err) { return std::strerror(err); }

// One more than the highest number a job file of the folder has.
int NextJobNumber(const std::string& folder) {
  int highest = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      int n = 0;
      if (std::sscanf(e->d_name, "%4d-", &n) == 1 && n > highest) highest = n;
    }
    ::closedir(d);
  }
  return highest + 1;
}

std::string Absolute(const std::string& path, const std::string& home) {
  return !path.empty() && path[0] == '/' ? path : home + "/" + path;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A new job file in `folder`, numbered after the highest there and named for what it holds
// (0007-letters.prn); made exclusively, so no file is ever replaced. The descriptor, or -1
// with `why`.
int CreateJobFile(const std::string& folder, const std::string& what, const char* extension, std::string& file,
                  std::string& why) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    why = Reason(errno);
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d-", NextJobNumber(folder));
    file = folder + "/" + name + what + extension;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      why = Reason(errno);
      return -1;
    }
  }
  why = "no free file name in " + folder;
  return -1;
}

// Whether a file can be created in `folder`: one is made under a name of the program's own
// and removed again; a file of that name already there is left alone.
bool CanCreateFileIn(const std::string& folder) {
  for (int n = 0; n < 100; ++n) {
    const std::string probe = folder + "/.vocatix-ready-" + std::to_string(n);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
  return false;
}

// Where a folder port's files are: the path used and the one the user named ("PRINTOUT").
struct JobFolder {
  std::string path;
  std::string shown;
  // A job file of the folder as the user names it.
  std::string Shown(const std::string& file) const { return shown + file.substr(path.size()); }
};

// A job written straight to a descriptor. When the job is a file of its own (`file` given),
// a job that put no byte into it (failed, abandoned or printing nothing) takes the empty file
// away again. A regular file is synced once, at the end: its bytes count as printed only then.
class DescriptorJob : public PrinterJob {
 public:
  explicit DescriptorJob(int fd, std::string file = "", std::string shown = "")
      : fd_(fd), file_(std::move(file)), shown_(std::move(shown)) {
    struct stat st {};
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  }
  ~DescriptorJob() override {
    if (fd_ < 0) return;
    ::close(fd_);
    RemoveIfEmpty();
  }
  bool Write(const void* bytes, size_t count, std::string& why) override {
    const auto* in = static_cast<const char*>(bytes);
    partly_ = 0;
    while (count > 0) {
      const ssize_t n = ::write(fd_, in, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why = Reason(n < 0 ? errno : ENOSPC);
        failed_ = true;
        return false;
      }
      in += n;
      written_ += static_cast<size_t>(n);
      partly_ += static_cast<size_t>(n);
      count -= static_cast<size_t>(n);
    }
    StartWriteback();
    return true;
  }
  size_t PartlyWritten() const override { return partly_; }
  // Only a job of its own file is not a printer.
  bool FeedsSheets() const override { return file_.empty(); }
  bool Finish(std::string& why) override {
    const int fd = fd_;
    fd_ = -1;
    bool ok = true;
    // Even after a failed write: what went in before it is kept for good.
    if (regular_ && written_ > 0) {
      synced_ = ::fsync(fd) == 0;
      if (!synced_) {
        why = Reason(errno);
        ok = false;
      }
    }
    if (::close(fd) != 0 && ok) {
      why = Reason(errno);
      ok = false;
    }
    failed_ |= !ok;
    RemoveIfEmpty();
    return ok;
  }
  bool SettlesAtEnd() const override { return regular_; }
  uint64_t Delivered() const override { return !regular_ || synced_ ? written_ : 0; }
  std::string Location() const override { return failed_ || written_ == 0 ? "" : shown_; }
  std::string Target() const override { return shown_; }

 private:
  void RemoveIfEmpty() {
    if (!file_.empty() && written_ == 0) ::unlink(file_.c_str());
  }
  // The file is synced at the job's end: have the disk start on what is written so far, while
  // the job goes on making the rest, so that the sync finds little left to do.
  void StartWriteback() {
    constexpr size_t kStep = size_t{4} << 20;
    if (!regular_ || written_ - handedToDisk_ < kStep) return;
    (void)::sync_file_range(fd_, static_cast<off64_t>(handedToDisk_), static_cast<off64_t>(written_ - handedToDisk_),
                            SYNC_FILE_RANGE_WRITE);
    handedToDisk_ = written_;
  }

  int fd_;
  std::string file_;
  std::string shown_;
  size_t written_ = 0;
  size_t partly_ = 0;        // of the write at hand
  size_t handedToDisk_ = 0;  // bytes whose writing back the disk was asked to start
  bool failed_ = false;
  bool regular_ = false;  // a file on a disk, not a device or a FIFO
  bool synced_ = false;
};

// A port whose destination is a folder: one new numbered file a job.
class FolderPort : public PrinterPort {
 public:
  explicit FolderPort(JobFolder folder) : folder_(std::move(folder)) {}
  // Ready when the folder is (or is now made) a directory a file can be created in; tried,
  // since permission bits do not say it for every user (root ignores them).
  uint8_t Status() override {
    if (::mkdir(folder_.path.c_str(), 0755) != 0 && errno != EEXIST) return printer_status::kIoError;
    struct stat st {};
    const bool folder = ::stat(folder_.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return folder && CanCreateFileIn(folder_.path) ? printer_status::kReady : printer_status::kIoError;
  }
  std::unique_ptr<PrinterJob> StartJob(const std::string& what, std::string& why) override {
    std::string file;
    const int fd = CreateJobFile(folder_.path, what, ".prn", file, why);
    return fd < 0 ? nullptr : std::make_unique<DescriptorJob>(fd, file, folder_.Shown(file));
  }
  std::string Describe() const override { return "the folder " + folder_.path; }
  PortKind Kind() const override { return PortKind::Folder; }
  std::string Place() const override { return folder_.shown; }

 private:
  JobFolder folder_;
};

// A port whose destination is a folder of PDFs: each job kept whole, then laid out as pages
// into a new numbered file, named like the folder port's.
class PdfFolderPort : public PrinterPort {
 public:
  PdfFolderPort(const JobFolder& folder, std::string paper)
      : folder_(folder), names_(folder), paper_(std::move(paper)) {}
  uint8_t Status() override { return folder_.Status(); }
  std::unique_ptr<PrinterJob> StartJob(const std::string& what, std::string& why) override;
  std::string Describe() const override { return "PDF files in the folder " + names_.path; }
  PortKind Kind() const override { return PortKind::PdfFolder; }
  std::string Place() const override { return names_.shown; }

 private:
  FolderPort folder_;
  JobFolder names_;
  std::string paper_;
};

// The PDF file is claimed, empty, when the job starts; a job that fails to fill it, never
// finishes or prints nothing takes it away again (a broken or empty PDF is of no use to
// anybody).
class PdfJob : public PrinterJob {
 public:
  PdfJob(std::string pdfPath, std::string shown, std::string paper)
      : pdfPath_(std::move(pdfPath)), shown_(std::move(shown)), paper_(std::move(paper)) {}
  ~PdfJob() override {
    if (!finished_) ::unlink(pdfPath_.c_str());
  }
  bool Write(const void* bytes, size_t count, std::string&) override {
    bytes_.append(static_cast<const char*>(bytes), count);
    return true;
  }
  bool Finish(std::string& why) override {
    finished_ = true;
    if (!render_ && bytes_.empty()) {
      ::unlink(pdfPath_.c_str());
      return true;
    }
    why = render_ ? render_(pdfPath_) : RenderPdf(bytes_, pdfPath_, PaperNamed(paper_));
    if (!why.empty()) ::unlink(pdfPath_.c_str());
    made_ = why.empty();
    return made_;
  }
  std::string Location() const override { return made_ ? shown_ : ""; }
  std::string Target() const override { return shown_; }
  bool KeepsWholeJob() const override { return true; }
  bool TakesPages() const override { return true; }
  void RenderPagesWith(PageRenderer render, const std::string&) override { render_ = std::move(render); }

 private:
  std::string pdfPath_;
  std::string shown_;
  std::string paper_;
  std::string bytes_;
  PageRenderer render_;
  bool finished_ = false;
  bool made_ = false;
};

std::unique_ptr<PrinterJob> PdfFolderPort::StartJob(const std::string& what, std::string& why) {
  // The number is claimed by the empty PDF file; the job's pages go into it at the end.
  std::string file;
  const int fd = CreateJobFile(names_.path, what, ".pdf", file, why);
  if (fd < 0) return nullptr;
  ::close(fd);
  return std::make_unique<PdfJob>(file, names_.Shown(file), paper_);
}

// A job whose pieces (letters) each become a PDF of their own in a folder, named for whom they
// are; rendered when the job ends, like every PDF job, so that a job cut short leaves no file.
class PdfEachJob : public PrinterJob {
 public:
  PdfEachJob(JobFolder folder, std::string what, std::string paper)
      : folder_(std::move(folder)), what_(std::move(what)), paper_(std::move(paper)) {}
  bool Write(const void* bytes, size_t count, std::string&) override {
    bytes_.append(static_cast<const char*>(bytes), count);
    return true;
  }
  bool Finish(std::string& why) override;
  bool KeepsWholeJob() const override { return true; }
  bool TakesPages() const override { return true; }
  bool SplitsPieces() const override { return true; }
  void EndPiece(const std::string& name) override { pieces_.push_back({PieceFileName(name), bytes_.size()}); }
  void RenderPagesWith(PageRenderer render, const std::string&) override { render_ = std::move(render); }
  std::string Location() const override {
    return made_.empty()
               ? ""
               : folder_.shown + "/ (" + std::to_string(made_.size()) + (made_.size() == 1 ? " PDF)" : " PDFs)");
  }
  std::string Target() const override { return folder_.shown + "/"; }
  // The pieces made before the one that failed are whole PDFs in the folder.
  uint64_t Delivered() const override { return made_.empty() || render_ ? 0 : made_.back().end; }
  std::string PieceTarget(uint64_t end) const override {
    for (const Piece& piece : made_)
      if (piece.end >= end) return piece.name;
    return "";
  }

 private:
  struct Piece {
    std::string name;  // as made: the file's name; as the user names it when made
    size_t end;        // one past its last byte in bytes_
  };
  // A new file of the folder for `name`, claimed so that no other job takes it.
  bool Claim(const std::string& name, std::string& path, std::string& why);

  JobFolder folder_;
  std::string what_;
  std::string paper_;
  std::string bytes_;
  std::vector<Piece> pieces_;
  PageRenderer render_;
  std::vector<Piece> made_;  // the files made, named as the user names them ("EACH/Acme_Lee.pdf")
};

bool PdfEachJob::Claim(const std::string& name, std::string& path, std::string& why) {
  if (::mkdir(folder_.path.c_str(), 0755) != 0 && errno != EEXIST) {
    why = Reason(errno);
    return false;
  }
  for (int n = 1; n < 1000; ++n) {
    path = folder_.path + "/" + name + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != EEXIST) {
      why = Reason(errno);
      return false;
    }
  }
  why = "no free file name for " + name + " in " + folder_.path;
  return false;
}

bool PdfEachJob::Finish(std::string& why) {
  if (render_) pieces_ = {{what_, bytes_.size()}};  // laid out by the job itself: one file
  if (pieces_.empty() || pieces_.back().end < bytes_.size()) pieces_.push_back({what_, bytes_.size()});
  size_t start = 0;
  for (const Piece& piece : pieces_) {
    if (piece.end <= start && !render_) continue;  // nothing in it
    std::string path;
    if (!Claim(piece.name, path, why)) return false;
    why = render_ ? render_(path) : RenderPdf(bytes_.substr(start, piece.end - start), path, PaperNamed(paper_));
    if (!why.empty()) {
      ::unlink(path.c_str());
      return false;
    }
    made_.push_back({folder_.Shown(path), piece.end});
    start = piece.end;
  }
  return true;
}

class PdfEachPort : public PrinterPort {
 public:
  PdfEachPort(const JobFolder& folder, std::string paper) : folder_(folder), names_(folder), paper_(std::move(paper)) {}
  uint8_t Status() override { return folder_.Status(); }
  std::unique_ptr<PrinterJob> StartJob(const std::string& what, std::string&) override {
    return std::make_unique<PdfEachJob>(names_, what, paper_);
  }
  std::string Describe() const override { return "a PDF for each letter in the folder " + names_.path; }
  PortKind Kind() const override { return PortKind::PdfEach; }
  std::string Place() const override { return names_.shown; }

 private:
  FolderPort folder_;
  JobFolder names_;
  std::string paper_;
};

// A port whose destination is one file (or device) that every job is appended to.
class FilePort : public PrinterPort {
 public:
  FilePort(std::string path, std::string shown) : path_(std::move(path)), shown_(std::move(shown)) {}
  uint8_t Status() override {
    if (::access(path_.c_str(), F_OK) == 0)
      return ::access(path_.c_str(), W_OK) == 0 ? printer_status::kReady : printer_status::kIoError;
    return ::access(Parent(path_).c_str(), W_OK) == 0 ? printer_status::kReady : printer_status::kIoError;
  }
  std::unique_ptr<PrinterJob> StartJob(const std::string&, std::string& why) override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = Reason(errno);
      return nullptr;
    }
    return std::make_unique<DescriptorJob>(fd);
  }
  std::string Describe() const override { return "the file " + path_; }
  // A device node is a printer, not a file anybody opens.
  PortKind Kind() const override {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && S_ISCHR(st.st_mode) ? PortKind::Printer : PortKind::File;
  }
  std::string Place() const override { return shown_; }

 private:
  std::string path_;
  std::string shown_;
};

// A destination that could not be understood: an I/O error, never ready.
class BrokenPort : public PrinterPort {
 public:
  explicit BrokenPort(std::string text) : text_(std::move(text)) {}
  uint8_t Status() override { return printer_status::kReady | printer_status::kIoError; }
  std::unique_ptr<PrinterJob> StartJob(const std::string&, std::string& why) override {
    why = "the printer port setting \"" + text_ + "\" is not understood";
    return nullptr;
  }
  std::string Describe() const override { return "\"" + text_ + "\""; }

 private:
  std::string text_;
};

}  // namespace

std::unique_ptr<PrinterPort> PortFor(const std::string& destination, const std::string& home,
                                     const std::string& paper) {
  if (destination == "none") return nullptr;
  if (destination.rfind("dir:", 0) == 0 && destination.size() > 4)
    return std::make_unique<FolderPort>(JobFolder{Absolute(destination.substr(4), home), destination.substr(4)});
  if (destination.rfind("pdf:", 0) == 0 && destination.size() > 4)
    return std::make_unique<PdfFolderPort>(JobFolder{Absolute(destination.substr(4), home), destination.substr(4)},
                                           paper);
  if (destination.rfind("pdfeach:", 0) == 0 && destination.size() > 8)
    return std::make_unique<PdfEachPort>(JobFolder{Absolute(destination.substr(8), home), destination.substr(8)},
                                         paper);
  if (destination.rfind("cups:", 0) == 0) return MakeCupsPort(destination.substr(5), paper);
  if (destination.rfind("file:", 0) == 0 && destination.size() > 5)
    return std::make_unique<FilePort>(Absolute(destination.substr(5), home), destination.substr(5));
  return std::make_unique<BrokenPort>(destination);
}

void RemakePorts(PrinterPorts& ports, const std::string& home) {
  for (size_t i = 0; i < ports.port.size(); ++i)
    if (!ports.destination[i].empty()) ports.port[i] = PortFor(ports.destination[i], home, ports.paper);
}

std::string PieceFileName(const std::string& name) {
  std::string file;
  bool blank = false;
  for (const char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    char keep = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
      keep = c;
    else if (const char plain = PlainLetterOf(byte))
      keep = plain;
    if (c == ' ') blank = true;
    if (!keep) continue;
    if (blank && !file.empty() && file.back() != '_' && keep != '_') file += '-';
    blank = false;
    file += keep;
    if (file.size() >= 60) break;
  }
  return file.empty() ? "piece" : file;
}

PrinterPorts PortsFromEnvironment(const std::string& home, const std::function<const char*(const char*)>& variable,
                                  const std::string& lpt1, const std::string& paper) {
  PrinterPorts ports;
  const char* names[] = {"VOCATIX_LPT1", "VOCATIX_LPT2", "VOCATIX_LPT3"};
  for (size_t i = 0; i < 3; ++i) {
    const char* value = variable(names[i]);
    if (value) ports.setByEnvironment.push_back(names[i]);
    ports.destination[i] = value ? value : i > 0 ? "none" : lpt1.empty() ? "pdf:PRINTOUT" : lpt1;
  }
  // libpaper reads PAPERSIZE itself, as the host's paper.
  const char* hostPaper = variable("PAPERSIZE");
  if (hostPaper && *hostPaper) ports.setByEnvironment.push_back("PAPERSIZE");
  ports.paper = hostPaper && *hostPaper ? "" : paper;
  for (size_t i = 0; i < 3; ++i) ports.port[i] = PortFor(ports.destination[i], home, ports.paper);
  return ports;
}

}  // namespace vx
