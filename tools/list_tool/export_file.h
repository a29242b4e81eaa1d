// Where an export's text goes (and the sample's). "-" is standard output, and a target that is
// no regular file (a device, a FIFO, or a link to one such as /dev/stdout) is written through,
// never replaced: those are the host's, outside any Dos. Any other target is a file replaced
// whole through the Dos: a new file beside it, flushed, put in its place in one step, so that
// a failure leaves no half-written file; a link to a file has the file it names replaced.
#pragma once

#include <string>

#include "host/dos.h"

namespace vx::list_tool {

// False when the text could not be written; `why` then says more when there is more to say.
bool WriteExportFile(Dos& dos, const std::string& path, const std::string& text, std::string& why);

}  // namespace vx::list_tool
