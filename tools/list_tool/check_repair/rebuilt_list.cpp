/*
 * Builds the replacement files beside a list. RebuiltDataFile writes a zeroed header slot, then
 * each kept slot in order through a buffer, and at the end overwrites the header with the count.
 * WriteEmptyIndex writes one empty index page. KeyRebuiltList then opens the rebuilt block through
 * the engine, inserts a company key for records 1 to n, and flushes both files, so it must come
 * after the other two.
 */
#include "list_tool/check_repair/rebuilt_list.h"

#include <algorithm>

#include "employer/employer_list.h"
#include "store/bytes.h"
#include "store/engine.h"
#include "store/errors.h"
#include "store/file_layout.h"

namespace vx::list_tool {
namespace {

constexpr size_t kFlushAt = 64 * 1024;

bool FlushFile(Dos& dos, const std::string& name) {
  auto file = dos.Open(name, OpenMode::ReadWrite);
  if (!file.ok()) return false;
  const bool ok = dos.Commit(file.value) == 0;
  return dos.Close(file.value) == 0 && ok;
}

}  // namespace

std::string RebuiltBlockOf(const BlockFileNames& names) {
  // Drops the last four characters: "LIST.DAT" gives "LIST-new".
  return names.data.substr(0, names.data.size() - 4) + "-new";  // the data file's name without ".DAT"
}

RebuiltDataFile::RebuiltDataFile(Dos& dos, const std::string& name) : dos_(dos) {
  const auto created = dos_.Create(name);
  failed_ = !created.ok();
  if (created.ok()) handle_ = created.value;
  pending_.assign(kEmployerRecordSize, 0);  // the header's slot, written last
}

RebuiltDataFile::~RebuiltDataFile() {
  if (handle_ >= 0) dos_.Close(handle_);
}

bool RebuiltDataFile::Flush() {
  if (failed_) return false;
  const auto written = dos_.Write(handle_, pending_.data(), pending_.size());
  // After one failed write, every later Add, Flush and Finish returns false without writing.
  failed_ = !written.ok() || written.value != pending_.size();
  pending_.clear();
  return !failed_;
}

bool RebuiltDataFile::Add(const uint8_t* slot) {
  if (failed_) return false;
  const size_t at = pending_.size();
  pending_.insert(pending_.end(), slot, slot + kEmployerRecordSize);
  // A slot's first four bytes are its free-chain link; zero marks it as not freed.
  PutI32(pending_.data() + at, 0);
  ++count_;
  // The first flush comes on the 186th Add, at 65637 bytes (187 slots counting the header's).
  return pending_.size() < kFlushAt || Flush();
}

bool RebuiltDataFile::Finish() {
  if (!Flush()) return false;
  uint8_t header[kDataHeaderSize] = {};
  PutI32(header + field_at::kFreeHead, -1);
  PutI32(header + field_at::kFreeCount, 0);
  PutI32(header + field_at::kAllocated, count_);
  PutI32(header + field_at::kSlotSize, static_cast<int32_t>(kEmployerRecordSize));
  PutI32(header + field_at::kIndexCount, 1);
  // The header goes over slot zero last, once count_ is final; the zeroes written at the start
  // hold its place.
  const auto written = dos_.WriteAt(handle_, 0, header, sizeof header);
  const bool ok = written.ok() && written.value == sizeof header && dos_.Commit(handle_) == 0;
  const bool closed = dos_.Close(handle_) == 0;
  handle_ = -1;
  failed_ = !(ok && closed);
  return !failed_;
}

bool WriteEmptyIndex(Dos& dos, const std::string& name) {
  std::vector<uint8_t> page(static_cast<size_t>(PageSize(kCompanyKeyLength)), 0);
  PutI32(page.data() + field_at::kFreeHead, -1);
  PutI32(page.data() + field_at::kSlotSize, PageSize(kCompanyKeyLength));
  page[field_at::kDuplicates] = 1;  // every list allows duplicate keys
  auto file = dos.Create(name);
  if (!file.ok()) return false;
  const auto written = dos.Write(file.value, page.data(), page.size());
  const bool ok = written.ok() && written.value == page.size() && dos.Commit(file.value) == 0;
  return dos.Close(file.value) == 0 && ok;
}

uint16_t KeyRebuiltList(Dos& dos, const std::string& rebuiltBlock, int32_t employers,
                        const EngineOptions& engineOptions) {
  Engine engine(dos);
  engine.Start(engineOptions);
  FileBlock* handle = nullptr;
  if (const ListResult opened = OpenEmployerList(engine, handle, rebuiltBlock, false, false); !opened.ok())
    return opened.error;
  EmployerBytes bytes{};
  // Records are numbered from 1 in the order they were written; the loop stops at the first engine
  // failure.
  for (int32_t n = 1; n <= employers && engine.EngineOk; ++n) {
    engine.ReadRecord(handle, n, bytes);
    if (engine.EngineOk) engine.InsertKey(handle, kCompanyIndex, n, CompanyKey(DecodeEmployer(bytes), kCompanyIndex));
  }
  // The error from reading and keying is taken before CloseBlock, so it is reported ahead of any
  // error from the close.
  const uint16_t keyed = engine.EngineError;
  engine.CloseBlock(handle);
  if (keyed != 0) return keyed;
  if (!engine.EngineOk) return engine.EngineError;
  const BlockFileNames names = FileNamesOf(rebuiltBlock);
  if (!FlushFile(dos, names.data) || !FlushFile(dos, names.index)) return engine_error::kDosError;
  return 0;
}

}  // namespace vx::list_tool
