// The files repair builds beside a list's own, under the list's name with "-new": a data file
// holding the employers kept, numbered from 1 with no free slot, and an index keyed from it
// through the engine. Both are whole and on the disk before they take the list's place
// (list_replacement.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/dos.h"
#include "store/engine.h"
#include "store/file_block.h"

namespace vx::list_tool {

// The block name of the rebuilt files of the list whose files are `names`.
std::string RebuiltBlockOf(const BlockFileNames& names);

// The rebuilt data file, written front to back as the employers are found.
class RebuiltDataFile {
 public:
  RebuiltDataFile(Dos& dos, const std::string& name);
  ~RebuiltDataFile();
  RebuiltDataFile(const RebuiltDataFile&) = delete;
  RebuiltDataFile& operator=(const RebuiltDataFile&) = delete;

  // One employer's slot, its free-chain link cleared.
  bool Add(const uint8_t* slot);
  // The header, counting the employers added; then the file is flushed and closed.
  bool Finish();
  int32_t Count() const { return count_; }

 private:
  bool Flush();
  Dos& dos_;
  DosHandle handle_ = -1;
  bool failed_ = false;
  int32_t count_ = 0;
  std::vector<uint8_t> pending_;  // slots on their way to the file
};

// An index without entries for the rebuilt data file, flushed.
bool WriteEmptyIndex(Dos& dos, const std::string& name);

// Keys each of the `employers` records of the rebuilt block into its index, through an engine
// started with those options; then both files are flushed. 0, or the engine error that
// stopped it.
uint16_t KeyRebuiltList(Dos& dos, const std::string& rebuiltBlock, int32_t employers,
                        const EngineOptions& engineOptions);

}  // namespace vx::list_tool
