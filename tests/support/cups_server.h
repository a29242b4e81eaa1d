// A CUPS scheduler of the test's own: cupsd in the foreground with a private configuration in a
// temporary directory, listening on a socket there, allowed to print to files. CUPS_SERVER
// points this process's libcups (and the cups-client commands it runs) at it. The server is
// stopped when the object goes, on every path out of a test; it also dies with the test
// process.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

namespace vx::test {

class CupsServer {
 public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Empty when the server is up; else what went wrong (for the test to fail with).
  const std::string& Problem() const { return problem_; }
  const std::string& Directory() const { return dir_.path(); }
  // The scheduler's log and the admin commands' output, for a failing test to show.
  std::string Log() const { return dir_.Read("log/error_log") + dir_.Read("log/admin.out"); }

  // Runs a cups-client command against this server ("lpadmin -x q"); its exit status.
  int Admin(const std::string& command) const;
  // Adds an enabled queue printing to the file `outFile`; true when lpadmin succeeded.
  bool AddFileQueue(const std::string& name, const std::string& outFile) const;
  // Waits for job `id` to end (completed, cancelled or aborted, up to a minute: a guard against
  // a hang, not a measure of speed); true when it completed. `title`: the job's name.
  bool WaitForJob(int id, std::string* title = nullptr) const;
  // A job's attribute as the scheduler keeps it ("media"), its first value as text; "" when
  // the job has none.
  std::string JobAttribute(int id, const char* name) const;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace vx::test
