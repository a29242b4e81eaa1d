/*
 * Starts a private cupsd for one test and talks to it. The constructor builds a configuration tree
 * in the temporary directory, writes a pass-through filter and PPD, points CUPS_SERVER at a socket
 * in that tree, forks cupsd in the foreground, and polls until the socket accepts a connection.
 * Any failure is recorded in problem_ and leaves the object without a server. The destructor stops
 * the child and unsets CUPS_SERVER. Admin, AddFileQueue, WaitForJob and JobAttribute reach the
 * server only through that variable or libcups' default connection, so they rely on the
 * constructor having set it.
 */
#include "support/cups_server.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vx::test {
namespace {

// A queue's driver that lets the submitted PDF through unchanged to the file device.
const char kPassThroughPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASS.PPD"
*Manufacturer: "Test"
*Product: "(Pass Through)"
*ModelName: "Pass Through"
*ShortNickName: "Pass Through"
*NickName: "Pass Through"
*PSVersion: "(3010.000) 0"
*cupsFilter: "application/pdf 0 passthrough"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)PPD";

// The filter gets the job's file as its sixth argument when there is one, and otherwise reads
// standard input. Either way it copies the bytes unchanged to standard output, which is what the
// file device receives.
const char kPassThroughFilter[] = "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";

// Tells whether something is listening at the Unix socket path by making a throwaway connect. The
// path is cut to fit sun_path, which keeps the last byte free for the terminator.
bool Connectable(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

CupsServer::CupsServer() {
  const std::string root = dir_.path();
  // The scheduler's jobs run as an unprivileged user, which must reach the filter and write
  // in the spool; the programs it runs must be writable by their owner alone.
  ::chmod(root.c_str(), 0777);
  // The directories that the scheduler and its jobs write into are opened to everyone. chmod
  // follows mkdir because the umask trims the mode that mkdir gives.
  for (const char* sub : {"spool", "tmp", "cache", "state", "log"}) {
    const std::string path = root + "/" + sub;
    ::mkdir(path.c_str(), 0777);
    ::chmod(path.c_str(), 0777);
  }
  // Program directories get 0755 rather than 0777, since the programs in them must be writable by
  // their owner alone. The chmod again undoes the umask and also resets a directory that already
  // existed.
  for (const char* sub : {"bin", "bin/filter", "bin/daemon", "bin/backend"}) {
    const std::string path = root + "/" + sub;
    ::mkdir(path.c_str(), 0755);
    ::chmod(path.c_str(), 0755);
  }
  // cupsd looks for cups-exec under ServerBin, which points into this tree, so the system's copy
  // is linked in. If the link fails, setup stops with a problem before any server is forked.
  if (::symlink("/usr/lib/cups/daemon/cups-exec", (root + "/bin/daemon/cups-exec").c_str()) != 0) {
    problem_ = "no /usr/lib/cups/daemon/cups-exec (is cups-daemon installed?)";
    return;
  }
  // After writing, the filter is made executable and writable only by its owner.
  dir_.Write("bin/filter/passthrough", kPassThroughFilter);
  ::chmod((root + "/bin/filter/passthrough").c_str(), 0755);
  dir_.Write("pass.ppd", kPassThroughPpd);
  std::string files = "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\n" +
                      "CacheDir " + root + "/cache\nStateDir " + root + "/state\nErrorLog " + root +
                      "/log/error_log\n" + "AccessLog " + root + "/log/access_log\nPageLog " + root +
                      "/log/page_log\n" + "FileDevice Yes\nServerBin " + root + "/bin\nDataDir /usr/share/cups\n";
  if (::geteuid() == 0) files += "User lp\nGroup lp\n";  // cupsd will not run jobs as root
  dir_.Write("cups-files.conf", files);
  const std::string socketPath = root + "/cups.sock";
  // The server listens only on the private socket, and its open policy and location let every
  // request through without authentication.
  dir_.Write("cupsd.conf", "Listen " + socketPath +
                               "\nBrowsing No\nWebInterface No\nLogLevel info\nDefaultPolicy open\n"
                               "<Policy open>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
  ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again

  const std::string conf = root + "/cupsd.conf", filesConf = root + "/cups-files.conf";
  // The pid is taken before the fork so that the child can tell whether it was orphaned before
  // PR_SET_PDEATHSIG took hold.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  // In the child, SIGTERM is requested for when the parent dies. If the parent is already gone,
  // getppid differs and the child quits, since that signal would never come.
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    const std::string out = root + "/log/cupsd.out";
    // stdout and stderr share one file, with stderr opened to append. If either cannot be opened,
    // or execl returns, the child exits with 127.
    if (std::freopen(out.c_str(), "w", stdout) && std::freopen(out.c_str(), "a", stderr)) {
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
              static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  if (pid_ < 0) {
    problem_ = "fork failed";
    return;
  }
  // Polls every 20 ms for up to 60 s. A child that has already exited is reaped, and its output
  // plus the error log become the problem.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Connectable(socketPath)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      problem_ = "cupsd ended at its start: " + dir_.Read("log/cupsd.out") + dir_.Read("log/error_log");
      return;
    }
    // On timeout pid_ stays set, so the destructor still stops the child.
    if (std::chrono::steady_clock::now() > deadline) {
      problem_ = "cupsd did not open its socket";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Sends SIGTERM, then polls for up to 20 s. A child still running after that is sent SIGKILL and
// reaped with a blocking wait.
CupsServer::~CupsServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ::unsetenv("CUPS_SERVER");
  // Makes libcups drop its server setting now that CUPS_SERVER is gone.
  cupsSetServer(nullptr);
}

int CupsServer::Admin(const std::string& command) const {
  // The command runs through the shell with its output appended to log/admin.out, where Log can
  // show it. A command ended by a signal gives -1.
  const int status = std::system((command + " >>'" + dir_.File("log/admin.out") + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CupsServer::AddFileQueue(const std::string& name, const std::string& outFile) const {
  return Admin("lpadmin -p " + name + " -E -v 'file://" + outFile + "' -P '" + dir_.File("pass.ppd") + "'") == 0;
}

bool CupsServer::WaitForJob(int id, std::string* title) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    // Fetches every job, finished or not. A job missing from the list leaves state at pending, so
    // the loop keeps waiting until the job shows up or the minute passes.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id != id) continue;
      state = jobs[i].state;
      if (title) *title = jobs[i].title ? jobs[i].title : "";
    }
    cupsFreeJobs(count, jobs);
    // In ipp_jstate_t, canceled, aborted and completed are the states from canceled upward, so any
    // of them ends the wait. Only completed counts as success.
    if (state >= IPP_JSTATE_CANCELED) return state == IPP_JSTATE_COMPLETED;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string CupsServer::JobAttribute(int id, const char* name) const {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  std::string value;
  // A missing response or attribute gives an empty string. Otherwise the attribute's text is cut
  // to fit 256 bytes.
  if (ipp_attribute_t* found = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr) {
    char text[256];
    ippAttributeString(found, text, sizeof text);
    value = text;
  }
  ippDelete(response);
  return value;
}

}  // namespace vx::test
