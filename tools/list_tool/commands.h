// The commands of vocatix-lists. Each reads and writes through the given Dos (block names are
// DOS-style names relative to its home), prints to `out` and `err`, and returns the exit code:
// 0 done, 1 failed (or, for check, problems found).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/dos.h"
#include "list_tool/formats/file_format.h"
#include "list_tool/formats/text_encoding.h"
#include "store/engine.h"

namespace vx::list_tool {

struct ImportOptions {
  bool journal = false;  // jobfile2 is always journaled
  // Called after each batch added, with the rows added so far (and the duplicates skipped, so
  // that the count reaches the rows the file holds).
  std::function<void(size_t added, size_t rows)> progress;
  // Rows of the smallest batch (a batch takes as many as the list holds, when more): on a
  // journaled list each batch is one transaction, kept whole or not at all.
  size_t batchRows = 50000;
  bool cut = false;               // overlong values cut to their fields (the rows listed) instead of refused
  std::vector<std::string> maps;  // "Column=Field": a column of the file into a field, or ignored
  char delimiter = 0;             // ',', ';' or '\t'; 0: the one the header row shows
  Encoding encoding = Encoding::Utf8;
  FileFormat format = FileFormat::ByName;
  bool skipDuplicates = false;  // rows whose company, last and first name are met before: left out
  // The engine's start-up options (its page pool); none: the import's own, a pool that grows
  // with the rows. A harness that runs the commands by the thousand gives a small pool.
  std::optional<EngineOptions> engine;
};

int Import(Dos& dos, const std::string& block, const std::string& csvPath, const ImportOptions& options,
           std::ostream& out, std::ostream& err);
// Export and Repair start their engines with `engineOptions` (a harness gives a small pool).
int Export(Dos& dos, const std::string& block, const std::string& csvPath, std::ostream& out, std::ostream& err,
           const EngineOptions& engineOptions = {});
// The same as CSV or as vCard 4.0 (by the file's name unless `format` says).
int Export(Dos& dos, const std::string& block, const std::string& path, FileFormat format, std::ostream& out,
           std::ostream& err, const EngineOptions& engineOptions = {});
int Check(Dos& dos, const std::string& block, std::ostream& out, std::ostream& err);
int Repair(Dos& dos, const std::string& block, std::ostream& out, std::ostream& err,
           const EngineOptions& engineOptions = {});
// The mailing record (mailings.csv of the directory), newest first; only the mailings to
// companies or people whose name holds `text` (case and accents aside) when it is not empty.
int Mailings(Dos& dos, const std::string& text, std::ostream& out, std::ostream& err);
int Sample(int count, uint32_t seed, const std::string& csvPath, std::ostream& out, std::ostream& err);

// The sample list as CSV text (deterministic for a seed).
std::string SampleCsv(int count, uint32_t seed);

bool IsJournaledByDefault(const std::string& block);

}  // namespace vx::list_tool
