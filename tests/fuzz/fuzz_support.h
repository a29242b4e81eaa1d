// What every harness shares: one scratch directory for the whole process, emptied after each
// input, and the cutting of one input into the several files a reader takes together (a
// list's files go to a Dos in memory instead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_dos.h"

namespace vx::fuzz {

// Made on first use, removed when the process ends.
const std::string& ScratchDir();
std::string ScratchPath(const std::string& name);
// Removes everything in the scratch directory (the next input starts from nothing).
void EmptyScratchDir();
void WriteScratchFile(const std::string& name, std::string_view bytes);

// `parts` pieces: each but the last is a 4-byte little-endian length (cut to what is left)
// and that many bytes; the last is the rest. Missing pieces are empty.
std::vector<std::string_view> CutInput(const uint8_t* data, size_t size, size_t parts);
// The input cut into a list's three files (JOBFILE2.DAT, .IX and, when not empty, .DIA) in the
// home directory of a Dos in memory: no disk, so that an input costs no more than the program's
// own work on it.
void PutListFiles(MemoryDos& dos, const uint8_t* data, size_t size);

// A broken promise of the code under test: says what, then aborts so that the fuzzer keeps
// the input (and the replay test fails).
[[noreturn]] void Fault(const std::string& what);

}  // namespace vx::fuzz

// The harness, one per target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
