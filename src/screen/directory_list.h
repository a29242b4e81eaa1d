// The directory pick list: the ordinary files of a directory that match a mask (without
// regard to case), each shown with its name, size in bytes and date as mm/dd/yy, sorted by
// name, in two columns, at most 500 of them. Return picks the highlighted file, Esc nothing.
#pragma once

#include <optional>
#include <string>

#include "host/dos.h"
#include "screen/colours.h"
#include "screen/console.h"

namespace vx {

struct DirectoryListLayout {
  Rect area{4, 2, 77, 20};  // the frame; it grows down only as far as needed
  std::string header;
  std::string directory;  // with or without a trailing "/"
  std::string mask = "*";
  int maxFiles = 500;
};

// The picked file's path (directory joined with its name), or nothing after Esc or when no
// file matches.
std::optional<std::string> RunDirectoryList(Console& console, Dos& dos, const DirectoryListLayout& layout,
                                            const PickColours& colours);

// One entry as the list shows it, `width` characters wide.
std::string DirectoryEntryText(const DirEntry& entry, int width);

}  // namespace vx
