/*
 * Helpers for fuzz targets. A single scratch directory on disk is made on first use and removed at
 * process exit, and between inputs it is emptied. An input is cut into parts, each but the last
 * led by its length, and its pieces are placed as list files in a memory disk. Fault reports a
 * message and aborts, so the fuzzer records a crash.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vx::fuzz {

void PutListFiles(MemoryDos& dos, const uint8_t* data, size_t size) {
  const auto parts = CutInput(data, size, 3);
  dos.PutFile("JOBFILE2.DAT", parts[0]);
  dos.PutFile("JOBFILE2.IX", parts[1]);
  if (!parts[2].empty()) dos.PutFile("JOBFILE2.DIA", parts[2]);
}
namespace {

std::string MakeScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vocatix-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fault("cannot make a scratch directory");
  return pattern;
}

void RemoveScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

const std::string& ScratchDir() {
  // The lambda runs on the first call only, so every later call returns the same path.
  static const std::string dir = [] {
    std::string made = MakeScratchDir();
    return made;
  }();
  // Registered after the directory exists, so the exit handler has something to remove; the static
  // makes registration happen once.
  static const bool cleanUpRegistered = std::atexit(RemoveScratchDir) == 0;
  (void)cleanUpRegistered;
  return dir;
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

void EmptyScratchDir() {
  std::error_code ignored;
  // Errors are ignored so that a missing or stubborn entry does not stop the next input.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream file(ScratchPath(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) Fault("cannot write " + ScratchPath(name));
}

// Every part but the last is led by a 4-byte little-endian length. A length past what is left is
// cut to it, and fewer than 4 bytes left gives empty parts. The last part takes the rest, so the
// result always has the given number of pieces. Example: bytes 02 00 00 00 'a' 'b' 'c' cut in 2
// give "ab" and "c".
std::vector<std::string_view> CutInput(const uint8_t* data, size_t size, size_t parts) {
  std::vector<std::string_view> pieces;
  const char* at = reinterpret_cast<const char*>(data);
  size_t left = size;
  for (size_t i = 0; i + 1 < parts; ++i) {
    size_t length = 0;
    if (left >= 4) {
      length = static_cast<size_t>(data[size - left]) | static_cast<size_t>(data[size - left + 1]) << 8 |
               static_cast<size_t>(data[size - left + 2]) << 16 | static_cast<size_t>(data[size - left + 3]) << 24;
      at += 4;
      left -= 4;
    } else {
      at += left;
      left = 0;
    }
    if (length > left) length = left;
    pieces.emplace_back(at, length);
    at += length;
    left -= length;
  }
  pieces.emplace_back(at, left);
  return pieces;
}

// Flushes first, because abort need not flush open streams.
void Fault(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace vx::fuzz
