// A printer port whose destination is a CUPS queue. The queue is ready when it exists, accepts
// jobs and is not stopped; a job is kept whole, laid out as PDF pages and handed to the queue
// when it ends, titled for what it prints ("VOCATIX letters"). The server is the one libcups
// finds (CUPS_SERVER, client.conf, the local scheduler).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "printers/printer_ports.h"

namespace vx {

// `queue` empty: the default destination. Pages are laid out on `paper` ("" the host's).
std::unique_ptr<PrinterPort> MakeCupsPort(const std::string& queue, const std::string& paper = "");

struct CupsQueue {
  std::string name;
  bool isDefault = false;
};
// The queues the print server has (those lpstat lists), the default marked; none when no server
// answers.
std::vector<CupsQueue> CupsQueues();

// The title a job named `what` ("list", "order-form") is submitted under.
std::string CupsJobTitle(const std::string& what);

}  // namespace vx
