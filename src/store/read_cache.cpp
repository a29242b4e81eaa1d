#include "store/read_cache.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"

namespace vx {

ReadCache::Piece* ReadCache::Load(FilePrimitives& files, DosFile& file, int64_t index, uint16_t& error) {
  error = 0;
  if (auto it = pieces_.find(index); it != pieces_.end()) return it->second.get();
  if (pieces_.size() >= kMostPieces) return nullptr;
  auto piece = std::make_unique<Piece>();
  piece->bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(kPieceSize));
  if ((error = files.FileSeek(file, index * kPieceSize)) != 0) return nullptr;
  if ((error = files.FileRead(file, piece->bytes.get(), static_cast<size_t>(kPieceSize), piece->size)) != 0)
    return nullptr;
  Piece* loaded = piece.get();
  pieces_[index] = std::move(piece);
  return loaded;
}

uint16_t ReadCache::Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count) {
  if (position < 0) return files.ReadAt(file, position, buffer, count);  // the file reports it
  const auto end = static_cast<uint64_t>(position) + count;
  Map(files, file, end);
  if (mapping_) {
    if (end > mapping_->size) return engine_error::kReadPastEnd;
    std::memcpy(buffer, mapping_->data + position, count);
    return 0;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const int64_t at = position + static_cast<int64_t>(done);
    const int64_t index = at / kPieceSize;
    uint16_t error = 0;
    Piece* piece = Load(files, file, index, error);
    if (error != 0) return error;
    if (!piece) return files.ReadAt(file, at, out + done, count - done);  // cache full
    const size_t offset = static_cast<size_t>(at - index * kPieceSize);
    if (offset >= piece->size) return engine_error::kReadPastEnd;
    const size_t take = std::min(count - done, piece->size - offset);
    std::memcpy(out + done, piece->bytes.get() + offset, take);
    done += take;
    if (done < count && piece->size < static_cast<size_t>(kPieceSize)) return engine_error::kReadPastEnd;
  }
  return 0;
}

void ReadCache::Map(FilePrimitives& files, DosFile& file, uint64_t end) {
  if (mapTried_ && (!mapping_ || end <= mapping_->size)) return;
  mapTried_ = true;
  mapping_ = files.dos().MapFile(file.handle);
}

uint16_t ReadCache::ReadUpTo(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count,
                             size_t& got) {
  got = 0;
  if (position >= 0) Map(files, file, static_cast<uint64_t>(position) + count);
  if (!mapping_ || position < 0) {
    if (const uint16_t e = files.FileSeek(file, position)) return e;
    return files.FileRead(file, buffer, count, got);
  }
  if (static_cast<uint64_t>(position) < mapping_->size)
    got = std::min(count, mapping_->size - static_cast<size_t>(position));
  std::memcpy(buffer, mapping_->data + position, got);
  return 0;
}

uint16_t ReadCache::Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count) {
  const uint16_t error = files.WriteAt(file, position, buffer, count);
  if (position < 0 || count == 0) return error;
  const auto* in = static_cast<const uint8_t*>(buffer);
  const int64_t end = position + static_cast<int64_t>(count);
  for (int64_t index = position / kPieceSize; index * kPieceSize < end; ++index) {
    auto it = pieces_.find(index);
    if (it == pieces_.end()) continue;
    Piece& piece = *it->second;
    const int64_t start = index * kPieceSize;
    const int64_t from = std::max(position, start);
    const int64_t to = std::min(end, start + kPieceSize);
    // A failed write leaves the file uncertain; a write past the piece's end grows the file.
    if (error != 0 || to > start + static_cast<int64_t>(piece.size)) {
      pieces_.erase(it);
      continue;
    }
    std::memcpy(piece.bytes.get() + (from - start), in + (from - position), static_cast<size_t>(to - from));
  }
  return error;
}

}  // namespace vx
