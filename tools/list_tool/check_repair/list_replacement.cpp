/*
 * Swaps a list's data and index files for rebuilt ones with two Dos replaces. A marker file guards
 * the swap: it is written and flushed before the first rename and deleted after the second.
 * Interrupted detects a leftover marker, and Finish completes whatever renames remain. PutInPlace
 * runs the whole sequence and reports through `begun` whether the data rename already happened.
 * Locks on the rebuilt data file stay in locks_ until the object is destroyed.
 */
#include "list_tool/check_repair/list_replacement.h"

namespace vx::list_tool {
namespace {

constexpr char kMarkerText[] =
    "vocatix-lists repair is putting rebuilt files in the place of this list's data and index files.\r\n"
    "Should this file stay, run the repair again: it finishes the replacement.\r\n";

// The directory part of a name ("" for a bare name).
std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? "" : name.substr(0, slash);
}

}  // namespace

ListReplacement::ListReplacement(Dos& dos, const BlockFileNames& names, const std::string& rebuiltBlock)
    : dos_(dos), names_(names), rebuiltBlock_(rebuiltBlock), rebuilt_(FileNamesOf(rebuiltBlock)) {}

bool ListReplacement::Interrupted() { return dos_.GetAttributes(names_.replacing).ok(); }

bool ListReplacement::LockRebuilt() {
  locks_.push_back(std::make_unique<ListLock>(dos_, rebuiltBlock_, true));
  return locks_.back()->Held();
}

bool ListReplacement::WriteMarker() {
  auto file = dos_.Create(names_.replacing);
  if (!file.ok()) return false;
  // sizeof counts the terminating zero, which is not written.
  const size_t length = sizeof kMarkerText - 1;
  const auto written = dos_.Write(file.value, kMarkerText, length);
  const bool ok = written.ok() && written.value == length && dos_.Commit(file.value) == 0;
  // The file is closed whatever the write's outcome; the marker counts as written only when write,
  // commit, close and directory commit all succeed.
  return dos_.Close(file.value) == 0 && ok && dos_.CommitDirectory(names_.replacing) == 0;
}

bool ListReplacement::RemoveMarker() {
  return dos_.Delete(names_.replacing) == 0 && dos_.CommitDirectory(names_.replacing) == 0;
}

bool ListReplacement::CommitDirectories() {
  if (dos_.CommitDirectory(names_.data) != 0) return false;
  // One directory commit covers both names when they share a directory.
  return DirectoryOf(names_.index) == DirectoryOf(names_.data) || dos_.CommitDirectory(names_.index) == 0;
}

bool ListReplacement::Finish(std::string& why) {
  // A stopped run may already have renamed either rebuilt file, so only the ones still present are
  // replaced; with both gone, only the directory commits and marker removal remain.
  const bool dataLeft = dos_.GetAttributes(rebuilt_.data).ok(), indexLeft = dos_.GetAttributes(rebuilt_.index).ok();
  if (dataLeft && !LockRebuilt()) {
    why = "the rebuilt " + rebuilt_.data + " cannot be locked";
    return false;
  }
  if ((dataLeft && dos_.Replace(rebuilt_.data, names_.data) != 0) ||
      (indexLeft && dos_.Replace(rebuilt_.index, names_.index) != 0) || !CommitDirectories() || !RemoveMarker()) {
    why = "the rebuilt files of an earlier repair cannot be put in place";
    return false;
  }
  return true;
}

bool ListReplacement::PutInPlace(std::string& why, bool& begun) {
  begun = false;
  if (!LockRebuilt()) {
    why = "the rebuilt " + rebuilt_.data + " cannot be locked";
    return false;
  }
  if (!WriteMarker()) {
    // A partly written marker is deleted: nothing has been renamed yet, so the list stays as it
    // was.
    dos_.Delete(names_.replacing);
    why = "the marker " + names_.replacing + " cannot be written";
    return false;
  }
  if (dos_.Replace(rebuilt_.data, names_.data) != 0) {
    RemoveMarker();
    why = "the rebuilt data file cannot take the old one's place";
    return false;
  }
  begun = true;
  if (dos_.Replace(rebuilt_.index, names_.index) != 0 || !CommitDirectories() || !RemoveMarker()) {
    why = "putting the rebuilt files in place stopped half way";
    return false;
  }
  return true;
}

}  // namespace vx::list_tool
