// The floor a printout is held against: the same bytes written to the same file system by one
// buffered write loop into a new file and synced once, as the job's own file is.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The times a job took (three runs) and the time the same bytes take through one buffered write
// loop into a new file, synced once at the end as the job's own file is (without the sync the
// floor is the page cache's speed, which differs from machine to machine far more than the
// disk's), three times; the medians are compared. False when the job made no printout.
bool PrintAgainstFloor(const char* name, const std::string& printed, std::vector<double> ours);

}  // namespace bench
