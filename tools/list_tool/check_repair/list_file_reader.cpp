/*
 * Opens a file read-only through the Dos and takes its size from a seek to the end. It then serves
 * byte ranges from one reused buffer, which is refilled by a seek and one read whenever a request
 * falls outside it. A failed open or seek leaves the handle at -1, so every Read returns nullptr.
 */
#include "list_tool/check_repair/list_file_reader.h"

#include <algorithm>

namespace vx::list_tool {

ListFileReader::ListFileReader(Dos& dos, const std::string& name) : dos_(dos) {
  const auto opened = dos_.Open(name, OpenMode::ReadOnly);
  if (!opened.ok()) {
    openError_ = opened.error;
    return;
  }
  handle_ = opened.value;
  const auto end = dos_.Seek(handle_, 0, SeekOrigin::End);
  if (!end.ok()) {
    openError_ = end.error;
    dos_.Close(handle_);
    handle_ = -1;
    return;
  }
  size_ = end.value;
}

ListFileReader::~ListFileReader() {
  if (handle_ >= 0) dos_.Close(handle_);
}

const uint8_t* ListFileReader::Read(int64_t offset, size_t count, size_t ahead) {
  // Subtracting before comparing keeps offset + count from overflowing: size 1000, offset 990,
  // count 20 is refused.
  if (handle_ < 0 || offset < 0 || offset > size_ || static_cast<uint64_t>(size_ - offset) < count) return nullptr;
  if (windowStart_ >= 0 && offset >= windowStart_ &&
      static_cast<uint64_t>(offset - windowStart_) + count <= window_.size())
    return window_.data() + (offset - windowStart_);
  const size_t length =
      std::max(count, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(ahead), size_ - offset)));
  window_.resize(length);
  // The buffer is marked empty before refilling, so a failed seek or short read never leaves stale
  // bytes looking valid.
  windowStart_ = -1;
  if (!dos_.Seek(handle_, offset, SeekOrigin::Start).ok()) return nullptr;
  const auto got = dos_.Read(handle_, window_.data(), length);
  if (!got.ok() || got.value != length) return nullptr;
  windowStart_ = offset;
  return window_.data();
}

}  // namespace vx::list_tool
