/*
 * Holds the fixed list of sound font locations and a search that returns the first usable entry,
 * so the order of the list is the order of preference.
 */
#include "audio/SoundFont.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvanex {

const std::vector<std::string>& DefaultSoundFontPaths() {
  static const std::vector<std::string> paths = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/soundfonts/default.sf2",
  };
  return paths;
}

std::optional<std::string> FindSoundFont(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    struct stat info {};
    // stat follows symbolic links, so a link to a font passes; a directory does not.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0) return path;
  }
  return std::nullopt;
}

}  // namespace orvanex
