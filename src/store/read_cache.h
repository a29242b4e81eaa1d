// A read cache for one file. Walks read records in key order, which is no order at all in the
// data file; served from memory they cost a copy instead of two system calls each.
// Where the host maps files, reads come from a mapping of the whole file (mapped again when
// the file has grown past it); writes through the file show in it at once. Elsewhere 64 KiB
// pieces are loaded on first use and kept up to date by the writes that go through Write().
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
  // Reads what there is of `count` bytes at `position` from the mapping, or else straight from
  // the file (no pieces: for a file whose writes do not all pass through Write()).
  uint16_t ReadUpTo(FilePrimitives& files, DosFile& file, int64_t position, void* buffer, size_t count, size_t& got);
  uint16_t Write(FilePrimitives& files, DosFile& file, int64_t position, const void* buffer, size_t count);
  void Clear() {
    pieces_.clear();
    mapping_.reset();
    mapTried_ = false;
  }

 private:
  struct Piece {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;  // the valid length
  };
  Piece* Load(FilePrimitives& files, DosFile& file, int64_t index, uint16_t& error);
  // Maps the file on first use, and again when a read goes past the mapping's end.
  void Map(FilePrimitives& files, DosFile& file, uint64_t end);

  std::map<int64_t, std::unique_ptr<Piece>> pieces_;
  std::shared_ptr<const MappedFile> mapping_;
  bool mapTried_ = false;
};

}  // namespace vx
