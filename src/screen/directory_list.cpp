/*
 * Shows a directory's files that match a mask in a two-column pick list and returns the chosen
 * file's path. FindFiles gives the entries, which are sorted by name ignoring case and cut to
 * maxFiles; DirectoryEntryText lays out each row, and RunPickList does the picking.
 */
#include "screen/directory_list.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "screen/pick_list.h"

namespace vx {

std::string DirectoryEntryText(const DirEntry& entry, int width) {
  char tail[32];
  // Size and date are cut to fit their fields by modulo: a size of 123456789 shows as 23456789,
  // and the year 1995 as 95.
  std::snprintf(tail, sizeof tail, " %8llu %02d/%02d/%02d", static_cast<unsigned long long>(entry.size) % 100000000ULL,
                entry.month % 100, entry.day % 100, entry.year % 100);
  // The name gets what is left after the leading blank and the 18-character tail, at least 1: at
  // width 36 that is 17.
  const int nameWidth = std::max(1, width - 1 - static_cast<int>(std::char_traits<char>::length(tail)));
  std::string name = entry.name.substr(0, static_cast<size_t>(nameWidth));
  name.resize(static_cast<size_t>(nameWidth), ' ');
  return " " + name + tail;
}

std::optional<std::string> RunDirectoryList(Console& console, Dos& dos, const DirectoryListLayout& layout,
                                            const PickColours& colours) {
  auto found = dos.FindFiles(layout.directory, layout.mask);
  if (!found.ok() || found.value.empty()) return std::nullopt;
  std::vector<DirEntry>& files = found.value;
  std::sort(files.begin(), files.end(),
            [](const DirEntry& a, const DirEntry& b) { return ::strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  if (static_cast<int>(files.size()) > layout.maxFiles) files.resize(static_cast<size_t>(std::max(layout.maxFiles, 0)));

  PickListLayout list;
  list.left = layout.area.left;
  list.top = layout.area.top;
  list.right = layout.area.right;
  list.maxBottom = layout.area.bottom;
  list.header = layout.header;
  list.columns = 2;
  list.count = static_cast<int>(files.size());
  const int columnWidth = (layout.area.Width() - 2) / 2;
  list.itemText = [&](int entry) { return DirectoryEntryText(files[static_cast<size_t>(entry - 1)], columnWidth); };

  const PickResult picked = RunPickList(console, list, colours);
  // Any end key but Return, or entry 0, means nothing was chosen.
  if (picked.endKey != key::kReturn || picked.entry == 0) return std::nullopt;
  std::string path = layout.directory.empty() ? "." : layout.directory;
  if (path.back() != '/') path += '/';
  return path + files[static_cast<size_t>(picked.entry - 1)].name;
}

}  // namespace vx
