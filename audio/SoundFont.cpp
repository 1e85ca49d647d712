/*
 * Picks a sound font from a list of paths and looks up its level correction by file name. The
 * default list is built on first use and kept; the other two functions ask the file system on
 * every call, so a changed link or a newly installed font takes effect at once.
 */
#include "audio/SoundFont.h"

#include <filesystem>
#include <string_view>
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

namespace {

// Measured over the corpus test's songs (tests/audio/CorpusLevel_test.cpp
// prints the figures): at the same FluidSynth gain FluidR3_GM plays 3.4 LU
// louder than TimGM6mb on average.
struct FontGain {
  std::string_view fileName;
  double db;
};
constexpr FontGain kFontGains[] = {
    {"TimGM6mb.sf2", 0.0},
    {"FluidR3_GM.sf2", -3.5},
};

}  // namespace

double SoundFontGainDb(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  // If the path cannot be resolved, its own last component is looked up instead and nothing is
  // thrown. A default-GM.sf2 linked to FluidR3_GM.sf2 gives -3.5.
  const std::string name = (error ? std::filesystem::path(path) : real).filename().string();
  for (const FontGain& font : kFontGains)
    if (font.fileName == name) return font.db;
  return 0.0;
}

std::optional<std::string> FindSoundFont(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes, while a directory or a FIFO does
    // not.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0) return path;
  }
  return std::nullopt;
}

}  // namespace orvanex
