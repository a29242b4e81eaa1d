/*
 * Sends print jobs to a CUPS queue. CupsPort looks the queue up anew on each Status call, and each
 * StartJob makes a CupsJob that gathers the job in memory. At Finish the job writes a PDF into a
 * temporary file, using either the renderer given through RenderPagesWith or RenderPdf on the
 * gathered bytes. It then resolves an empty queue name to the default destination, submits the
 * file as an IPP Print-Job and deletes the file. Destination frees the cups_dest_t it holds when
 * it goes out of scope. CupsQueues lists the server's queues, leaving out lpoptions instances.
 */
#include "printers/cups_port.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "printers/page_renderer.h"

namespace vx {
namespace {

// This is the text of the last CUPS call's error. A null or empty text gets a fixed reason.
std::string CupsReason() {
  const char* reason = cupsLastErrorString();
  return reason && *reason ? reason : "the print server did not answer";
}

// A destination as the server describes it now; null with `why` when it has none by that name.
struct Destination {
  // Owned, and freed by the destructor.
  cups_dest_t* dest = nullptr;
  ~Destination() {
    if (dest) cupsFreeDests(1, dest);
  }
  // Needs `dest` set, so it is called only after FindDestination has succeeded.
  const char* Option(const char* name) const { return cupsGetOption(name, dest->num_options, dest->options); }
};

bool FindDestination(const std::string& queue, Destination& found, std::string& why) {
  // An empty queue passes a null name, which asks libcups for the default destination.
  found.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (found.dest) return true;
  why = queue.empty() ? "there is no default print queue (" + CupsReason() + ")"
                      : "the print queue " + queue + " cannot be found (" + CupsReason() + ")";
  return false;
}

// Sends the PDF at `path` to the scheduler as a print job on `queue`: the job's number, or 0
// with the scheduler's own reason (the queue does not exist, is not accepting jobs...).
int Submit(const std::string& queue, const std::string& title, const std::string& path, const std::string& media,
           std::string& why) {
  // cupsDoFileRequest frees the request, so it is not deleted here.
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  // Every job reaches the queue as a PDF, whichever renderer made it.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
  if (!media.empty()) {  // the paper or envelope, so that the printer takes it from the right tray
    cups_option_t* options = nullptr;
    // cupsAddOption returns the new count. The option is encoded as a job attribute, then the
    // options array is freed.
    const int count = cupsAddOption("media", media.c_str(), 0, &options);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
  }
  // The resource is the URI's own path, with whatever the queue name needed escaping.
  char scheme[32], user[256], host[256], resource[HTTP_MAX_URI];
  int port = 0;
  httpSeparateURI(HTTP_URI_CODING_NONE, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                  resource, sizeof resource);
  // Sends the request followed by the file's contents. A failure gives a null response.
  ipp_t* response = cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, resource, path.c_str());
  int job = 0;
  // Statuses up to successful-ok-conflicting count as accepted. A missing job-id leaves `job` at
  // 0.
  if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
    if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) job = ippGetInteger(id, 0);
  ippDelete(response);
  // No job number means the reason is taken from libcups.
  if (job <= 0) why = CupsReason();
  return job;
}

// The job's bytes, kept until its end, then rendered and submitted in one piece.
class CupsJob : public PrinterJob {
 public:
  CupsJob(std::string queue, std::string title, std::string paper)
      : queue_(std::move(queue)), title_(std::move(title)), paper_(std::move(paper)) {}
  // Never fails: bytes are only appended, and nothing reaches the server before Finish.
  bool Write(const void* bytes, size_t count, std::string&) override {
    bytes_.append(static_cast<const char*>(bytes), count);
    return true;
  }
  bool Finish(std::string& why) override;
  bool KeepsWholeJob() const override { return true; }
  std::string Receipt() const override { return receipt_; }
  std::string Target() const override { return "the CUPS queue " + queue_; }
  bool TakesPages() const override { return true; }
  // Once set, Finish renders through `render_` and ignores `bytes_`. The media goes to the queue
  // with the job.
  void RenderPagesWith(PageRenderer render, const std::string& media) override {
    render_ = std::move(render);
    media_ = media;
  }

 private:
  std::string queue_;
  std::string title_;
  std::string paper_;
  std::string bytes_;
  PageRenderer render_;
  std::string media_;
  std::string receipt_;
};

bool CupsJob::Finish(std::string& why) {
  // A job with nothing written and no renderer submits nothing and succeeds, and its receipt stays
  // empty.
  if (bytes_.empty() && !render_) return true;  // nothing printed: nothing for the queue
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vocatix-job-XXXXXX";
  // mkstemp replaces the XXXXXX in place, so `path` then names the file it created.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    why = std::string("the job's pages cannot be made: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  // The renderer returns an error text, and an empty text means the PDF was made.
  why = render_ ? render_(path) : RenderPdf(bytes_, path, PaperNamed(paper_));
  std::string name = queue_;
  // The default queue is resolved only now, because Submit needs a real queue name for the URI.
  if (why.empty() && name.empty()) {
    // The default destination is looked up again: the job goes where the search found one.
    Destination destination;
    if (FindDestination(queue_, destination, why)) name = destination.dest->name;
  }
  if (why.empty()) {
    const int job = Submit(name, title_, path, media_, why);
    // A receipt is written only for a job number above 0. A failure leaves it empty.
    if (job > 0) receipt_ = "The queue " + name + " took it as job " + std::to_string(job) + ".";
  }
  ::unlink(path.c_str());
  return why.empty();
}

class CupsPort : public PrinterPort {
 public:
  CupsPort(std::string queue, std::string paper) : queue_(std::move(queue)), paper_(std::move(paper)) {}
  // Queried on every call. Printer state "5" is IPP's stopped, and a queue not accepting jobs
  // counts as an I/O error too.
  uint8_t Status() override {
    Destination destination;
    std::string why;
    if (!FindDestination(queue_, destination, why)) return printer_status::kIoError;
    const char* state = destination.Option("printer-state");
    const char* accepting = destination.Option("printer-is-accepting-jobs");
    const bool stopped = state && std::strcmp(state, "5") == 0;
    const bool refusing = accepting && std::strcmp(accepting, "true") != 0;
    return stopped || refusing ? printer_status::kIoError : printer_status::kReady;
  }
  std::unique_ptr<PrinterJob> StartJob(const std::string& what, std::string&) override {
    // Each job takes the port's queue and paper. A resolved default queue is never stored back
    // into the port.
    return std::make_unique<CupsJob>(queue_, CupsJobTitle(what), paper_);
  }
  std::string Describe() const override {
    return queue_.empty() ? "the default print queue" : "the print queue " + queue_;
  }
  PortKind Kind() const override { return PortKind::Queue; }
  // Empty for the default queue. DestinationText and ShowPrinterRows show that as "the default
  // print queue".
  std::string Place() const override { return queue_; }

 private:
  std::string queue_;
  std::string paper_;
};

}  // namespace

std::string CupsJobTitle(const std::string& what) {
  // "list" becomes "employer list", then dashes turn to spaces: "order-form" gives "VOCATIX order
  // form".
  std::string words = what == "list" ? "employer list" : what;
  for (char& c : words)
    if (c == '-') c = ' ';
  return "VOCATIX " + words;
}

std::unique_ptr<PrinterPort> MakeCupsPort(const std::string& queue, const std::string& paper) {
  return std::make_unique<CupsPort>(queue, paper);
}

std::vector<CupsQueue> CupsQueues() {
  cups_dest_t* dests = nullptr;
  // cupsGetDests2 returns a count of 0 when no server answers. Names are copied into strings
  // before the array is freed.
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<CupsQueue> queues;
  for (int i = 0; i < count; ++i)
    if (!dests[i].instance)
      queues.push_back({dests[i].name, dests[i].is_default != 0});  // lpoptions' instances are not queues
  cupsFreeDests(count, dests);
  return queues;
}

}  // namespace vx
