// Putting rebuilt files in the place of a list's data and index files as one step, though it
// takes a rename each. The rules:
//  1. The rebuilt files are whole and on the disk before the marker (BlockFileNames::replacing)
//     is; the marker is on the disk before the first rename and goes only after the second.
//  2. While the marker is there no open trusts the pair (the engine refuses it as damaged and
//     check says why), and the next repair first finishes the renames: every rebuilt file
//     still beside the list takes its place.
//  3. The list stays locked throughout: the caller holds the lock on the old data file, and
//     the rebuilt one is locked before it takes the old one's name, so that no other program
//     opens the list half replaced.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/dos.h"
#include "list_tool/check_repair/list_lock.h"
#include "store/file_block.h"

namespace vx::list_tool {

class ListReplacement {
 public:
  // `rebuiltBlock` names the rebuilt files (rebuilt_list.h).
  ListReplacement(Dos& dos, const BlockFileNames& names, const std::string& rebuiltBlock);

  // A replacement stopped half way (rule 2).
  bool Interrupted();
  bool Finish(std::string& why);
  // The rebuilt files into place. On failure `why` says what failed and `begun` whether the
  // list's files were touched (the marker then stays for the next repair to finish).
  bool PutInPlace(std::string& why, bool& begun);

 private:
  bool LockRebuilt();
  bool WriteMarker();
  bool RemoveMarker();
  bool CommitDirectories();

  Dos& dos_;
  const BlockFileNames names_;
  const std::string rebuiltBlock_;
  const BlockFileNames rebuilt_;
  std::vector<std::unique_ptr<ListLock>> locks_;  // held as long as the replacement lives
};

}  // namespace vx::list_tool
