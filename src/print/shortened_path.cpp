#include "print/shortened_path.h"

namespace vx {

std::string ShortenedPath(const std::string& path, size_t width) {
  if (path.size() <= width) return path;
  const std::string dots = "...";
  if (width <= dots.size()) return dots.substr(0, width);
  const size_t room = width - dots.size();
  // The first "/" whose tail fits: the most folders that can be kept.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (path.size() - slash <= room) return dots + path.substr(slash);
  return dots + path.substr(path.size() - room);
}

}  // namespace vx
