/*
 * Compares a job's printout time with the least time the same bytes need to reach disk. The
 * printout is read back whole and written three times into new files in 64 KiB fwrite chunks, with
 * one fsync each. The medians of the job's times and of these three timings are then printed as a
 * figure line with their ratio.
 */
#include "write_floor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench_support.h"

namespace bench {

bool PrintAgainstFloor(const char* name, const std::string& printed, std::vector<double> ours) {
  std::string bytes;
  {
    std::ifstream in(printed, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: the job printed nothing to %s\n", name, printed.c_str());
    return false;
  }
  std::vector<double> floors;
  for (int run = 0; run < 3; ++run) {
    // Each run gets its own name, so every timing covers creating a new file.
    const std::string copy = printed + ".floor" + std::to_string(run);
    const auto start = Clock::now();
    {
      std::FILE* out = std::fopen(copy.c_str(), "wb");
      if (!out) {
        std::perror("fopen");
        return false;
      }
      constexpr size_t kBuffer = 64 * 1024;
      for (size_t at = 0; at < bytes.size(); at += kBuffer)
        std::fwrite(bytes.data() + at, 1, std::min(kBuffer, bytes.size() - at), out);
      if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) std::perror("fsync");
      std::fclose(out);
    }
    floors.push_back(SecondsSince(start));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // Takes the element at size/2 after sorting: for three runs the middle one, for four the upper
    // of the two middle ones.
    return v[v.size() / 2];
  };
  const double job = median(std::move(ours)), floor = median(floors);
  std::fprintf(stderr, "%s: %zu bytes\n", name, bytes.size());
  std::printf("figure: %s vocatix=%.3f floor=%.3f ratio=%.2f\n", name, job, floor, job / floor);
  return true;
}

}  // namespace bench
