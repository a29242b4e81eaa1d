// vocatix-lists import: the CSV file is read once and every row checked before the list is
// touched; the checked rows wait in a spool, so that a pipe does as well as a file and a bad
// row leaves no list behind. The rows go in by batches: on a journaled list each batch is one
// transaction with one set of flushes, so an interruption leaves whole batches, which the
// report names. Duplicates are looked for as the rows go in, against the list as read under
// its lock: another import that ran while the file was being read is then part of it.
#include <strings.h>

#include <algorithm>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "employer/employer_list.h"
#include "employer/owner_note.h"
#include "host/cp437.h"
#include "list_tool/check_repair/list_lock.h"
#include "list_tool/commands.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool/import/duplicates.h"
#include "list_tool/import/import_rows.h"
#include "list_tool/import/row_spool.h"
#include "list_tool/messages.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::list_tool {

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
  return std::clamp(rows / 20 * Engine::kBufferCost, EngineOptions::kDefaultPoolBytes, size_t{64} << 20);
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

// An employer as a duplicate is named: company, last and first name.
std::string Who(const EmployerRecord& employer) {
  std::string who;
  for (const std::string* part : {&employer.Company, &employer.LastName, &employer.FirstName})
    if (!part->empty()) who += (who.empty() ? "" : ", ") + Cp437ToUtf8(*part);
  return who;
}

// The spool's rows on their way into the list, each looked for among the list's employers and
// the rows before it: a duplicate is reported, and with --skip-duplicates left out.
class RowFeed {
 public:
  RowFeed(RowSpool& spool, const ImportOptions& options, const std::string& path, ImportTally& tally, std::ostream& out)
      : spool_(spool), options_(options), path_(path), tally_(tally), out_(out) {}

  DuplicateFinder& Finder() { return finder_; }
  size_t Skipped() const { return skipped_; }

  // The next row to add, its line in `line`; false when the spool has no more (or failed).
  bool Next(int& line, EmployerBytes& bytes) {
    while (spool_.Next(line, bytes)) {
      DecodeEmployerInto(bytes, employer_);
      const auto first = finder_.Seen(employer_, line);
      if (!first) return true;
      const bool skip = options_.skipDuplicates;
      if (++tally_.duplicates <= kListedDuplicates)
        out_ << "vocatix-lists: " << path_ << ", line " << line << ": " << Who(employer_)
             << (skip ? " is already in " : " is a duplicate of ") << *first << (skip ? "; skipped" : "") << "\n";
      if (!skip) return true;
      ++skipped_;
    }
    return false;
  }

 private:
  static constexpr size_t kListedDuplicates = 100;  // then only counted
  RowSpool& spool_;
  const ImportOptions& options_;
  const std::string& path_;
  ImportTally& tally_;
  std::ostream& out_;
  DuplicateFinder finder_;
  EmployerRecord employer_;  // each row decoded into the same strings
  size_t skipped_ = 0;
};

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
      if (const ListResult created = CreateEmployerList(engine, block, true); !created.ok()) {
        err << "vocatix-lists: "
            << (created.error == engine_error::kInUse
                    ? InUseMessage(dos, block)
                    : "cannot create " + block + ": " + ErrorMessage(engine, created.error))
            << "\n";
        return false;
      }
    }
    const ListResult opened = OpenEmployerList(engine, handle, block, false, journaled);
    if (opened.ok()) {
      if (const Engine::Undone& undone = engine.LastUndone(); undone.any)
        err << "vocatix-lists: " << block
            << " held a change that a crash or a kill had stopped part way; it was undone (" << undone.appended
            << " employers it had added taken out, " << undone.restored << " it had changed or removed put back)\n";
      return true;
    }
    if (made && opened.error == engine_error::kFileNotFound && attempt < 3) continue;
    err << "vocatix-lists: "
        << (made && opened.error == engine_error::kFileNotFound ? InUseMessage(dos, block)
                                                                : OpenFailure(dos, block, opened, &engine))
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
  tally.skipped = options.skipDuplicates;
  if (!SpoolEmployers(csvPath, options, spool, tally, out, err)) return 1;
  if (!spool.Rewind()) {
    err << "vocatix-lists: " << spool.Error() << "; nothing was imported\n";
    return 1;
  }

  Engine engine(dos);
  engine.Start(options.engine.value_or(EngineOptions{.poolBytes = ImportPoolMemory(spool.Count())}));
  FileBlock* handle = nullptr;
  const bool journaled = options.journal || IsJournaledByDefault(block);
  if (!OpenForImport(dos, engine, handle, block, journaled, err)) return 1;
  // Made after the engine: on a way out by a signal it goes before the list is closed.
  const HeldOwnerNote note(dos, FileNamesOf(block).data, "vocatix-lists import");
  RowFeed feed(spool, options, csvPath, tally, out);
  if (std::string error; !ReadListedEmployers(engine, handle, feed.Finder(), error)) {
    err << "vocatix-lists: " << block << ": " << error << "; nothing was imported\n";
    engine.CloseBlock(handle);
    return 1;
  }
  size_t added = 0;
  int firstLine = 0, lastLine = 0;
  bool failed = false;
  std::vector<int> lines;  // of the batch's rows
  size_t batchRows = 0;
  // A batch starts only with a row in hand: the rows left may all be duplicates to skip.
  EmployerBytes pending{};
  int pendingLine = 0;
  bool havePending = feed.Next(pendingLine, pending);
  // The next row of the batch, its line noted; false when the batch is whole or no row is left.
  const auto next = [&](EmployerBytes& bytes) {
    if (lines.size() == batchRows) return false;
    if (!havePending && !feed.Next(pendingLine, pending)) return false;
    havePending = false;
    bytes = pending;
    lines.push_back(pendingLine);
    return true;
  };
  while (havePending && spool.Error().empty()) {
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
          << " failed: " << ErrorMessage(engine, result.error, result.cause) << "; "
          << (result.error == engine_error::kFlushFailed
                  ? "whether they are kept is settled when " + block + " is next opened; "
                  : std::string())
          << RowsIn(added, firstLine, lastLine) << "\n";
      failed = true;
      break;
    }
    if (options.progress) options.progress(added + feed.Skipped(), spool.Count());
    havePending = feed.Next(pendingLine, pending);
  }
  if (!failed && !spool.Error().empty()) {
    err << "vocatix-lists: " << spool.Error() << "; " << RowsIn(added, firstLine, lastLine) << "\n";
    failed = true;
  }
  CloseEmployerList(engine, handle, dos);
  if (failed) return 1;
  if (!engine.EngineOk) {
    err << "vocatix-lists: closing " << block << " failed: " << ErrorMessage(engine, engine.EngineError) << "\n";
    return 1;
  }
  out << "imported " << added << " employers into " << block << (journaled ? " (journaled)" : "") << "\n";
  out << TallyReport(tally);
  return 0;
}

}  // namespace vx::list_tool
