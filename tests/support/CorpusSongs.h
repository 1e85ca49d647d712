#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvanex::test {

// The folder of the corpus test's 31 songs (Debian's openttd-openmsx),
// which scripts/fetch-corpus extracts into build/cache (or
// ORVANEX_CACHE_DIR); empty when they have not been fetched.
inline std::filesystem::path CorpusFolder() {
  const char* cache = std::getenv("ORVANEX_CACHE_DIR");
  const char* source = std::getenv("ORVANEX_SOURCE_DIR");
  const std::filesystem::path root = cache != nullptr    ? std::filesystem::path(cache)
                                     : source != nullptr ? std::filesystem::path(source) / "build" / "cache"
                                                         : std::filesystem::path("build") / "cache";
  const std::filesystem::path dir = root / "openttd-openmsx-0.4.2-1/usr/share/games/openttd/baseset/openmsx";
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

}  // namespace orvanex::test
