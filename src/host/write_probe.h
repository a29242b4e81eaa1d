// Is the current directory writable? Answered by making a file and removing it again. The
// file is created exclusively under a name of the program's own, so that no file of the
// user's is ever replaced or removed by the question; empty probe files that an earlier run
// left behind are removed first, and names another file already holds are passed over.
#pragma once

#include "host/dos.h"

namespace vx {

bool ProbeWritable(Dos& dos);

}  // namespace vx
