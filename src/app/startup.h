// Start-up: the title screen, the disk-write check with the sample letter and the reference
// number, and the advice on the DOS configuration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct Program;
class Dos;

// The title screen; a first start in a directory without the shipped list copies the
// installed one in and says so on the screen's row 17.
void ShowTitleScreen(Program& program);

// Probes the current directory (ProbeWritable) until it is writable or the user gives up, then
// writes SAMPLE1.LET and, when writable, advances the reference number. True when the
// user gave up (the program then ends at once).
bool StartupWriteCheck(Program& program);

// The lines of SAMPLE1.LET (without line ends).
const std::vector<std::string>& SampleLetterLines();
void WriteSampleLetter(Dos& dos);

// Reads jobrefer.dat, resetting it when missing, unreadable or out of range, adds 1 and
// writes it back. Returns the new reference number.
int32_t AdvanceReferenceNumber(Dos& dos);

// File handles available to the program: NUL opened until refused (at most 255) plus the
// handle-table entries already in use.
int CountFileHandles(Dos& dos);

// Shown when fewer than 20 handles are available.
void ShowConfigurationAdvice(Program& program);

}  // namespace vx
