/*
 * Derives the output name by plain text work on the path, without touching the disk.
 */
#include "job/OutputPath.h"

namespace orvanex {

std::optional<std::string> MakeOutputPath(std::string_view inputPath) {
  if (inputPath.size() > kMaxPathLength) return std::nullopt;
  std::size_t slash = inputPath.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = inputPath.rfind('.');
  // A dot in a folder name does not count: "/a.b/song" has its dot at 2 but its name at 5, so it
  // becomes "/a.b/song.vlm".
  if (dot != std::string_view::npos && dot >= nameStart) {
    // Everything after the dot becomes "vlm": j + 1 + 3 bytes in all.
    if (dot + 4 > kMaxPathLength) return std::nullopt;
    std::string out(inputPath.substr(0, dot + 1));
    out += "vlm";
    return out;
  }
  if (inputPath.size() + 4 > kMaxPathLength) return std::nullopt;
  std::string out(inputPath);
  out += ".vlm";
  return out;
}

}  // namespace orvanex
