// The parts of a list check, one file each (journal, data file, index file, records against
// their entries), and what they hand on to each other. Only list_check.cpp calls them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "employer/employer.h"
#include "host/dos.h"
#include "list_tool/check_repair/list_check.h"
#include "list_tool/check_repair/list_file_reader.h"
#include "store/file_block.h"

namespace vx::list_tool {

// The report being written; problems of one kind past the first 20 are counted, not listed.
class CheckFindings {
 public:
  explicit CheckFindings(CheckReport& report) : report_(report) {}
  // A problem of a kind that may come many times.
  void Problem(const std::string& kind, const std::string& text);
  // A problem that stops its part of the check.
  void Stop(const std::string& text) { report_.problems.push_back(text); }
  void Fact(const std::string& text) { report_.facts.push_back(text); }
  void Note(const std::string& text) { report_.notes.push_back(text); }
  // The kinds listed only in part, with how many more there were.
  void Finish();

 private:
  CheckReport& report_;
  std::map<std::string, size_t> counts_;
};

// What the data file's check found, for the checks of the index and of the records.
struct DataFileFacts {
  int32_t recordLength = 0;
  int32_t slots = 0;               // the slots the file holds, up to those the header counts
  bool chainSound = true;          // false: which slots are free is not known
  std::vector<bool> free;          // by slot number
  std::vector<uint8_t> entriesOf;  // index entries naming each record, counted to 2

  bool InUse(int32_t record) const { return record >= 1 && record <= slots && !free[static_cast<size_t>(record)]; }
};

// A journal is a file of its own; anything else in its place keeps the list from opening.
void CheckJournal(Dos& dos, const BlockFileNames& names, CheckFindings& findings);

// The header, the size and the free chain. False when the rest cannot be checked.
bool CheckDataFile(ListFileReader& data, const std::string& name, CheckFindings& findings, DataFileFacts& facts);

// The header, the tree (each entry against the record it names) and the free pages. False
// when the index could not be read.
bool CheckIndexFile(ListFileReader& index, const std::string& name, ListFileReader& data, DataFileFacts& facts,
                    CheckFindings& findings);

// The record an entry names is in use, holds an employer, and has the entry's key. Its employer
// is decoded into `employer`, whose strings a walk reuses from entry to entry.
void CheckEntry(ListFileReader& data, DataFileFacts& facts, const std::string& key, int32_t record,
                CheckFindings& findings, EmployerRecord& employer);

// Every record in use has exactly one entry.
void CheckUnindexed(ListFileReader& data, const DataFileFacts& facts, CheckFindings& findings);

// A key as the terminal shows it: the list's CP437 text in UTF-8, trailing blanks dropped.
std::string Shown(const std::string& key);

bool AllZero(const uint8_t* bytes, size_t count);

}  // namespace vx::list_tool
