/*
 * Helpers every bench shares: timing, a temporary folder, deterministic employer records and a
 * timed bulk add, the headless program setup, and the figure line. Employer and
 * EmployerWithAddress derive every field from the index alone, so both sides of a bench can
 * rebuild the same rows. Any setup failure prints a message and ends the process with status 1.
 */
#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ratio>

#include "employer/employer_list.h"
#include "store/errors.h"
#include "ui/conventions.h"

namespace bench {

// The copy is only partly ordered by nth_element; with an even count it returns the upper middle
// (four values give index 2). The vector must not be empty.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Returns the mean per item, so count must be above zero.
double MicrosSince(Clock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vocatix-bench-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern then names the folder it created.
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

vx::EmployerRecord Employer(int i) {
  vx::EmployerRecord r = vx::NewEmployerRecord();
  // The multiply-and-modulo scatters company names so key order differs from insertion order: i =
  // 2 gives "Company 15838".
  r.Company = "Company " + std::to_string(i * 7919 % 100000);
  r.LastName = "Name" + std::to_string(i);
  // A multiplicative hash spreads states over the table; StateNumber is the 1-based index that the
  // SQLite side's statenumber predicates use.
  const int state = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % vx::kStateCount);
  r.State = std::string(vx::StateCodes[static_cast<size_t>(state)]);
  r.StateNumber = static_cast<uint16_t>(state + 1);
  r.JobFunctions = std::string(1, vx::JobFunctionCodes[static_cast<size_t>(i % 10)]) +
                   vx::JobFunctionCodes[static_cast<size_t>(i * 7 % 10)];
  // Every thirteenth employer is locked, starting with employer 0.
  r.Locked = i % 13 == 0 ? 1 : 0;
  return r;
}

vx::EmployerRecord EmployerWithAddress(int i) {
  vx::EmployerRecord r = Employer(i);
  r.Address1 = std::to_string(i % 9000 + 100) + " Main Street";
  r.Address2 = "Springfield, " + r.State + " " + std::to_string(10000 + i % 89999);
  return r;
}

double AddEmployers(const std::string& home, const char* list, int count, bool journaled, size_t pool,
                    vx::EmployerRecord (*make)(int)) {
  vx::PosixDos dos(home);
  vx::Engine engine(dos, pool);
  engine.StartEngine(30000, 0);
  vx::FileBlock* block = nullptr;
  if (!vx::CreateEmployerList(engine, list).ok() || !vx::OpenEmployerList(engine, block, list, false, journaled).ok()) {
    std::fprintf(stderr, "create or open failed: %u\n", engine.EngineError);
    std::exit(1);
  }
  // The clock starts after create and open, so only the adds are timed.
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    int32_t number = 0;
    if (const vx::ListResult added = vx::AddEmployer(engine, block, make(i), number); !added.ok()) {
      std::fprintf(stderr, "add %d failed: %u\n", i, added.error);
      std::exit(1);
    }
  }
  const double micros = MicrosSince(start, count);
  engine.CloseBlock(block);
  if (!engine.EngineOk) std::exit(1);
  return micros;
}

HeadlessRun::HeadlessRun(const std::string& home) : dos(home) {
  vx::SetUpColours(program);
  program.engine.StartEngine(30000, 0);
}

void HeadlessRun::OpenShippedList() {
  if (const auto opened = vx::OpenEmployerList(program.engine, program.listBlock, "jobfile1", false, false);
      !opened.ok()) {
    std::fprintf(stderr, "the list does not open: engine error %u\n", program.engine.EngineError);
    std::exit(1);
  }
}

void Figure(const char* name, double ours, double theirs) {
  // A ratio above 1 means vocatix took longer than SQLite.
  std::printf("figure: %s vocatix=%.6f sqlite=%.6f ratio=%.2f\n", name, ours, theirs, ours / theirs);
}

}  // namespace bench
