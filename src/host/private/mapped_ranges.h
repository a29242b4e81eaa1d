// The address ranges where files are mapped, for a signal handler to ask whether a bus error
// struck one of them (another program cut the file short under its mapping). Registering and
// forgetting are the mapping owner's; the question is async-signal-safe.
#pragma once

#include <cstddef>

namespace vx {

// False when every slot is taken: the range is then simply not known.
bool RememberMappedRange(const void* start, size_t length);
void ForgetMappedRange(const void* start);
// Async-signal-safe.
bool InMappedRange(const void* address);

}  // namespace vx
