// vocatix-lists import: the CSV file is read once and every row checked before the list is
// touched; the checked rows wait in a spool, so that a pipe does as well as a file and a bad
// row leaves no list behind. The rows go in by batches: on a journaled list each batch is one
// transaction with one set of flushes, so an interruption leaves whole batches, which the
// report names.
#include <strings.h>

#include <algorithm>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "employer/employer_list.h"
#include "employer/owner_note.h"
#include "list_tool/commands.h"
#include "list_tool/csv.h"
#include "list_tool/employer_csv.h"
#include "list_tool/import_rows.h"
#include "list_tool/list_lock.h"
#include "list_tool/messages.h"
#include "list_tool/row_spool.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::lists {

bool IsJournaledByDefault(const std::string& block) {
  const std::string data = FileNamesOf(block).data;
  const size_t slash = data.find_last_of("/\\");
  return ::strcasecmp(data.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), "jobfile2.DAT") == 0;
}

namespace {

// Pages the pool must write back before a batch's commit cost a flush of the journal each: the
// import's pool holds the index pages its rows go to (a key page holds 20 or more), up to
// 64 MiB, the pages of about half a million.
size_t ImportPoolMemory(size_t rows) {
  return std::clamp(rows / 20 * Engine::kBufferCost, Engine::kDefaultFreeMemory, size_t{64} << 20);
}

// Rows of the next batch: at least `smallest`, and at least as many as the list holds. Each
// batch images and rewrites the key pages its rows go to, nearly all of the index when the
// keys come in no order; batches that grow with the list keep that work in step with the rows
// imported, where batches of one size would make it grow with the square of the import.
size_t BatchRows(size_t smallest, int32_t listed) {
  return std::max({smallest, static_cast<size_t>(std::max(listed, 0)), size_t{1}});
}

// What an interrupted import left in the list: the rows from the file's first, in order.
std::string RowsIn(size_t added, int firstLine, int lastLine) {
  if (added == 0) return "no employer was added";
  return std::to_string(added) + (added == 1 ? " employer" : " employers") + " (lines " + std::to_string(firstLine) +
         " to " + std::to_string(lastLine) + ") went in before it";
}

bool Exists(Dos& dos, const std::string& name) {
  auto attrs = dos.GetAttributes(name);
  return attrs.ok() && !attrs.value.directory;
}

// The list, made when absent, open for changing. Another program may make the same list in
// between and replace the one made here; the list is then looked for again.
bool OpenForImport(Dos& dos, Engine& engine, FileBlock*& handle, const std::string& block, bool journaled,
                   std::ostream& err) {
  const BlockFileNames names = FileNamesOf(block);
  for (int attempt = 1;; ++attempt) {
    const bool made = !Exists(dos, names.data);
    if (made) {
      if (const ListResult created = CreateEmployerList(engine, block); !created.ok()) {
        err << "vocatix-lists: "
            << (created.error == engine_error::kInUse ? InUseMessage(dos, block)
                                                      : "cannot create " + block + ": " + ErrorMessage(created.error))
            << "\n";
        return false;
      }
    }
    const ListResult opened = OpenEmployerList(engine, handle, block, false, journaled);
    if (opened.ok()) return true;
    if (made && opened.error == engine_error::kFileNotFound && attempt < 3) continue;
    err << "vocatix-lists: "
        << (made && opened.error == engine_error::kFileNotFound ? InUseMessage(dos, block)
                                                                : OpenFailure(dos, block, opened))
        << "\n";
    return false;
  }
}

}  // namespace

int Import(Dos& dos, const std::string& block, const std::string& csvPath, const ImportOptions& options,
           std::ostream& out, std::ostream& err) {
  RowSpool spool;
  if (!spool.Error().empty()) {
    err << "vocatix-lists: " << spool.Error() << "; nothing was imported\n";
    return 1;
  }
  ImportTally tally;
  if (!SpoolEmployers(dos, block, csvPath, options, spool, tally, out, err)) return 1;
  if (!spool.Rewind()) {
    err << "vocatix-lists: " << spool.Error() << "; nothing was imported\n";
    return 1;
  }

  Engine engine(dos, ImportPoolMemory(spool.Count()));
  engine.StartEngine(30000, 0);
  FileBlock* handle = nullptr;
  const bool journaled = options.journal || IsJournaledByDefault(block);
  if (!OpenForImport(dos, engine, handle, block, journaled, err)) return 1;
  // Made after the engine: on a way out by a signal it goes before the list is closed.
  const HeldOwnerNote note(dos, FileNamesOf(block).data, "vocatix-lists import");
  size_t added = 0;
  int firstLine = 0, lastLine = 0;
  bool failed = false;
  std::vector<int> lines;  // of the batch's rows
  size_t batchRows = 0;
  // The next row of the batch from the spool, its line noted; false when the batch is whole
  // or the spool at its end.
  const auto next = [&](EmployerBytes& bytes) {
    int line = 0;
    if (lines.size() == batchRows || !spool.Next(line, bytes)) return false;
    lines.push_back(line);
    return true;
  };
  for (size_t taken = 0; taken < spool.Count() && spool.Error().empty(); taken += lines.size()) {
    lines.clear();
    batchRows = BatchRows(options.batchRows, engine.CountRecords(handle));
    size_t batchAdded = 0;
    const ListResult result = AddEmployers(engine, handle, next, batchAdded);
    if (batchAdded > 0) {
      if (added == 0) firstLine = lines.front();
      lastLine = lines[batchAdded - 1];
      added += batchAdded;
    }
    if (!result.ok()) {
      // The report names the whole batch that was undone: the rest of its rows are looked up.
      EmployerBytes rest{};
      while (journaled && next(rest)) continue;
      err << "vocatix-lists: adding the employer" << (journaled ? "s of lines " : " of line ")
          << lines[journaled ? 0 : batchAdded] << (journaled ? " to " + std::to_string(lines.back()) : std::string())
          << " failed: " << ErrorMessage(result.error, result.cause) << "; " << RowsIn(added, firstLine, lastLine)
          << "\n";
      failed = true;
      break;
    }
    if (lines.empty()) break;  // the spool gave no row: its error is told below
    if (options.progress) options.progress(added, spool.Count());
  }
  if (!failed && !spool.Error().empty()) {
    err << "vocatix-lists: " << spool.Error() << "; " << RowsIn(added, firstLine, lastLine) << "\n";
    failed = true;
  }
  CloseEmployerList(engine, handle, dos);
  if (failed) return 1;
  if (!engine.EngineOk) {
    err << "vocatix-lists: closing " << block << " failed: " << ErrorMessage(engine.EngineError) << "\n";
    return 1;
  }
  out << "imported " << added << " employers into " << block << (journaled ? " (journaled)" : "") << "\n";
  out << TallyReport(tally);
  return 0;
}

}  // namespace vx::lists
