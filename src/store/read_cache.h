// A read cache for one file: 64 KiB pieces loaded on first use and kept up to date by the
// writes that go through it. Walks read records in key order, which is no order at all in the
// data file; served from memory they cost a copy instead of two system calls each.
//
// Invariant: a loaded piece holds exactly what the file holds over its valid length. Every write
// to the file goes through Write(), which updates the pieces it falls in, or drops a piece it
// would extend (the piece is read again when next needed).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "store/dos_file.h"

namespace vx {

class ReadCache {
 public:
  static constexpr int64_t kPieceSize = 64 * 1024;
  static constexpr size_t kMostPieces = 1024;  // 64 MiB; beyond that, reads go to the file

  // Reads exactly `count` bytes at `position` (10070 when the file ends first).
  uint16_t Read(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count);
  uint16_t Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count);
  void Clear() { pieces_.clear(); }

 private:
  struct Piece {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;  // the valid length
  };
  Piece* Load(FilePrimitives& files, DosFile& file, int64_t index, uint16_t& error);

  std::map<int64_t, std::unique_ptr<Piece>> pieces_;
};

}  // namespace vx
