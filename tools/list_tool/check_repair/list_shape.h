// An employer list's shape is known: 351-byte records and one index of key length 31. The data
// file's header says it too, and one damaged byte there would make the list another block's,
// which nothing opens. The rules:
//  1. A header that gives another record length or index count has been damaged when the
//     list's files vouch for an employer list all the same: the index's header gives the
//     company index's pages, or the data file is a row of whole 351-byte slots, at least as
//     many as its header counts, its header's slot zero behind the header as the engine
//     writes it.
//  2. Files that vouch for neither are another block's: they are left alone.
//  3. Nothing but the shape's two fields is taken from the known shape; what the header said
//     of them is told.
#pragma once

#include <cstdint>
#include <string>

#include "host/dos.h"
#include "store/file_block.h"

namespace vx::list_tool {

struct ListShape {
  bool employerList = false;
  // What the header says that an employer list's does not ("records of 350 bytes"); empty
  // when it agrees.
  std::string wrong;
  std::string why;  // when the files are no employer list
};

ListShape ShapeOf(Dos& dos, const BlockFileNames& names);

// Writes an employer list's shape into the data file's header, flushed.
bool SetShapeRight(Dos& dos, const std::string& dataFile);

// The entries the index's header counts, when it is an employer list's company index; -1 when
// it is not or cannot be read.
int32_t IndexedEntries(Dos& dos, const std::string& indexFile);

}  // namespace vx::list_tool
