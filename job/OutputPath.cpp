/*
 * Works on the path text alone and checks each length before building, so a path too long gives
 * nullopt, never a shortened one.
 */
#include "job/OutputPath.h"

namespace orvanex {

std::optional<std::string> MakeOutputPath(std::string_view inputPath) {
  if (inputPath.size() > kMaxPathLength) return std::nullopt;
  std::size_t slash = inputPath.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = inputPath.rfind('.');
  // A dot in a folder name does not count: in "a.b/song" dot is 1 and nameStart 4, so ".vlm" is
  // appended.
  if (dot != std::string_view::npos && dot >= nameStart) {
    // Everything after the dot becomes "vlm": j + 1 + 3 bytes in all.
    if (dot + 4 > kMaxPathLength) return std::nullopt;
    std::string out;
    out.reserve(dot + 4);
    out.append(inputPath.substr(0, dot + 1)).append("vlm");
    return out;
  }
  if (inputPath.size() + 4 > kMaxPathLength) return std::nullopt;
  std::string out;
  out.reserve(inputPath.size() + 4);
  out.append(inputPath).append(".vlm");
  return out;
}

}  // namespace orvanex
