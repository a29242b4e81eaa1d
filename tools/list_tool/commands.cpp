// export, check and sample; import and repair have files of their own.
#include "list_tool/commands.h"

#include <strings.h>

#include <climits>
#include <cstdlib>

#include "employer/employer_list.h"
#include "employer/owner_note.h"
#include "host/posix_dos.h"
#include "list_tool/check_repair/employers_by_slot.h"
#include "list_tool/check_repair/list_check.h"
#include "list_tool/check_repair/list_lock.h"
#include "list_tool/check_repair/list_shape.h"
#include "list_tool/export_file.h"
#include "list_tool/formats/csv.h"
#include "list_tool/formats/employer_csv.h"
#include "list_tool/formats/vcard.h"
#include "list_tool/messages.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"

namespace vx::list_tool {
namespace {

std::string EngineMessage(const Engine& engine) { return ErrorMessage(engine.EngineError); }

// The directory part of a path ("." when it has none), made absolute.
std::string HostDirectory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Would writing `target` replace one of the list's own files? Names are compared as the
// list's files are found: without regard to case.
bool IsFileOfList(Dos& dos, const BlockFileNames& names, const std::string& target) {
  for (const std::string& file :
       {names.data, names.index, names.journal, names.newData, names.replacing, OwnerNoteName(names.data)}) {
    const std::string listPath = file[0] == '/' ? file : dos.CurrentDirectory() + "/" + file;
    if (HostDirectory(listPath) == HostDirectory(target) &&
        ::strcasecmp(BaseName(listPath).c_str(), BaseName(target).c_str()) == 0)
      return true;
  }
  return false;
}

// Slots marked by number, as far as the numbers marked: a damaged header may count far more
// slots than the file holds, and the marks take memory only for the slots read.
class SlotMarks {
 public:
  bool Marked(int32_t slot) const { return slot >= 0 && static_cast<size_t>(slot) < marks_.size() && marks_[slot]; }
  void Mark(int32_t slot) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= marks_.size()) marks_.resize(static_cast<size_t>(slot) + 1);
    marks_[static_cast<size_t>(slot)] = true;
  }

 private:
  std::vector<bool> marks_;
};

// The export's first line, and each employer's.
std::string ExportHead(bool vcard) {
  return vcard ? std::string() : CsvLine(std::vector<std::string>(kColumns.begin(), kColumns.end()));
}
void AddExportLine(std::string& text, const EmployerRecord& employer, bool vcard) {
  if (vcard)
    text += VcardOf(employer);
  else
    AppendEmployerCsvLine(text, employer);
}

// False, said, when the file cannot be written.
bool WriteFile(Dos& dos, const std::string& path, const std::string& text, std::ostream& err) {
  std::string why;
  if (WriteExportFile(dos, path, text, why)) return true;
  err << "vocatix-lists: cannot write " << path << (why.empty() ? "" : ": " + why) << "\n";
  return false;
}

int WriteExport(Dos& dos, const std::string& path, const std::string& text, size_t count, std::ostream& out,
                std::ostream& err) {
  if (!WriteFile(dos, path, text, err)) return 1;
  // The report goes where it does not mix with the CSV.
  (path == "-" ? err : out) << "exported " << count << " employers to " << (path == "-" ? "standard output" : path)
                            << "\n";
  return 0;
}

// A list whose headers give another shape than an employer list's, which the engine does not
// open: its employers are read from the data file's slots (employers_by_slot.h).
int ExportBySlot(Dos& dos, const std::string& block, const std::string& path, bool vcard, std::ostream& out,
                 std::ostream& err) {
  const ListLock lock(dos, block, false);
  if (lock.InUse()) {
    err << "vocatix-lists: " << InUseMessage(dos, block) << "\n";
    return 1;
  }
  std::string text = ExportHead(vcard);
  size_t count = 0;
  const auto take = [&](const EmployerRecord& employer) {
    AddExportLine(text, employer, vcard);
    ++count;
  };
  const SlotReading reading = ReadEmployersBySlot(dos, block, take, path == "-" ? err : out);
  if (!reading.read) {
    err << "vocatix-lists: " << block << " cannot be exported: " << reading.why << "; nothing was written\n";
    return 1;
  }
  const int written = WriteExport(dos, path, text, count, out, err);
  return written != 0 || reading.leftOut ? 1 : 0;
}

}  // namespace

int Export(Dos& dos, const std::string& block, const std::string& csvPath, std::ostream& out, std::ostream& err,
           const EngineOptions& engineOptions) {
  return Export(dos, block, csvPath, FileFormat::Csv, out, err, engineOptions);
}

int Export(Dos& dos, const std::string& block, const std::string& csvPath, FileFormat format, std::ostream& out,
           std::ostream& err, const EngineOptions& engineOptions) {
  const bool vcard = FormatOf(csvPath, format) == FileFormat::Vcard;
  if (IsFileOfList(dos, FileNamesOf(block), csvPath)) {
    err << "vocatix-lists: " << csvPath << " is a file of the list " << block << "; export to another file\n";
    return 1;
  }
  Engine engine(dos);
  engine.Start(engineOptions);
  FileBlock* handle = nullptr;
  if (const ListResult opened = OpenEmployerList(engine, handle, block, true, false); !opened.ok()) {
    // A header whose record length or index count was damaged may fail the open before its
    // shape is compared: it is asked for itself.
    if (opened.notAList || !ShapeOf(dos, FileNamesOf(block)).wrong.empty())
      return ExportBySlot(dos, block, csvPath, vcard, out, err);
    err << "vocatix-lists: " << OpenFailure(dos, block, opened) << "\n";
    return 1;
  }
  std::string text = ExportHead(vcard);
  // The walk must find every employer once: the entries are checked against the index's
  // own count, the records in use and the free slots.
  // Slots are marked by number once the engine has read them.
  const AreaDescriptor& records = handle->areas[0];
  SlotMarks freeSlots, seen;
  int32_t freeCount = 0;
  EmployerBytes bytes{};
  for (int32_t link = records.freeHead; link != -1 && engine.EngineOk;) {
    engine.ReadRecord(handle, link, bytes);
    if (!engine.EngineOk || freeSlots.Marked(link) || ++freeCount > records.freeCount) break;
    freeSlots.Mark(link);
    link = GetI32(bytes.data());
  }
  const int32_t inUse = engine.CountRecords(handle);
  const int32_t entries = handle->areas[kCompanyIndex].entryCount;
  size_t count = 0;
  std::string key, problem;
  int32_t number = 0;
  EmployerRecord employer;  // each record decoded into the same strings
  engine.ResetPosition(handle, kCompanyIndex);
  while (problem.empty()) {
    engine.StepForward(handle, kCompanyIndex, number, key);
    if (engine.EngineError == engine_error::kEndOfIndex) break;
    if (engine.EngineOk) engine.ReadRecord(handle, number, bytes);
    if (!engine.EngineOk)
      problem = "reading it failed: " + EngineMessage(engine);
    else if (freeSlots.Marked(number))
      problem = "an entry names the freed slot " + std::to_string(number);
    else if (seen.Marked(number))
      problem = "record " + std::to_string(number) + " has two entries";
    else {
      seen.Mark(number);
      ++count;
      DecodeEmployerInto(bytes, employer);
      AddExportLine(text, employer, vcard);
    }
  }
  if (problem.empty() && (static_cast<int32_t>(count) != entries || static_cast<int32_t>(count) != inUse))
    problem = "the index leads to " + std::to_string(count) + " employers, its count says " + std::to_string(entries) +
              " and the data file holds " + std::to_string(inUse);
  engine.CloseBlock(handle);
  if (!problem.empty()) {
    err << "vocatix-lists: " << block << " cannot be exported whole: " << problem << " (vocatix-lists repair " << block
        << " mends it); nothing was written\n";
    return 1;
  }
  return WriteExport(dos, csvPath, text, count, out, err);
}

int Check(Dos& dos, const std::string& block, std::ostream& out, std::ostream& err) {
  const ListLock lock(dos, block, false);
  if (lock.InUse()) {
    err << "vocatix-lists: " << InUseMessage(dos, block) << "\n";
    return 1;
  }
  const CheckReport report = CheckList(dos, block);
  for (const std::string& fact : report.facts) out << block << ": " << fact << "\n";
  for (const std::string& note : report.notes) out << block << ": note: " << note << "\n";
  for (const std::string& problem : report.problems) err << block << ": " << problem << "\n";
  out << block << (report.ok() ? ": sound\n" : ": " + std::to_string(report.problems.size()) + " problem(s)\n");
  return report.ok() ? 0 : 1;
}

int Sample(int count, uint32_t seed, const std::string& csvPath, std::ostream& out, std::ostream& err) {
  PosixDos here(".");
  if (!WriteFile(here, csvPath, SampleCsv(count, seed), err)) return 1;
  out << "wrote " << count << " sample employers to " << csvPath << "\n";
  return 0;
}

}  // namespace vx::list_tool
