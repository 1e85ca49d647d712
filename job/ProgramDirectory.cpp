/*
 * Finds the folder the program runs from and derives the log and song-info paths from it.
 * ReadProgramDirectory hands the target of /proc/self/exe to DirectoryOf; PlacesFor joins file
 * names straight onto such a folder, so its trailing '/' must be kept. PlacesFor only composes
 * names, and CreateFolders makes the folders on disk.
 */
#include "job/ProgramDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "save/FileSystem.h"
#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

constexpr std::string_view kSystemPrefix = "/usr/";
constexpr const char* kFolderName = "orvanex/";

// $name when it is an absolute path, else $HOME followed by `fallback`;
// empty when neither serves.
std::string XdgFolder(const EnvironmentLookup& environment, const char* name, const char* fallback) {
  const char* value = environment(name);
  std::string folder;
  if (value != nullptr && value[0] == '/') {
    folder = value;
  } else {
    const char* home = environment("HOME");
    if (home == nullptr || home[0] != '/') return {};
    folder = std::string(home) + fallback;
  }
  // Both branches leave a folder that starts with '/', so back() is never called on an empty
  // string.
  if (folder.back() != '/') folder += '/';
  return folder + kFolderName;
}

}  // namespace

std::string ProgramDirectory;

std::string DirectoryOf(std::string_view executablePath) {
  std::size_t slash = executablePath.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(executablePath.substr(0, slash + 1));
}

std::string ReadProgramDirectory() {
  std::string exe;
  if (!DefaultFileSystem().ReadLink("/proc/self/exe", &exe)) return {};
  return DirectoryOf(exe);
}

ProgramPlaces PlacesFor(const std::string& programDirectory, const EnvironmentLookup& environment) {
  const std::string logName(LoadResourceString(kIdsLogFile));
  const std::string songInfoName(LoadResourceString(kIdsSongInfoFile));
  ProgramPlaces places{programDirectory + logName, {}, {programDirectory + songInfoName}};
  // Searching from position 0 matches only at the start, so "/opt/usr/" does not count as
  // installed under /usr.
  if (programDirectory.rfind(kSystemPrefix, 0) != 0) return places;
  const std::string state = XdgFolder(environment, "XDG_STATE_HOME", "/.local/state");
  const std::string config = XdgFolder(environment, "XDG_CONFIG_HOME", "/.config");
  if (!state.empty()) {
    places.logFolder = state;
    places.logFile = state + logName;
  }
  // Goes in front, because the first file that opens is read and the user's own must win.
  if (!config.empty()) places.songInfoFiles.insert(places.songInfoFiles.begin(), config + songInfoName);
  return places;
}

ProgramPlaces PlacesFor(const std::string& programDirectory) {
  return PlacesFor(programDirectory, [](const char* name) -> const char* { return std::getenv(name); });
}

bool CreateFolders(const std::string& folder, mode_t mode) {
  if (folder.empty()) return true;
  // Starts at 1 to skip the root slash: "/a/b" makes "/a", then finds no further slash and makes
  // "/a/b".
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos || slash + 1 == folder.size()) break;
  }
  // mkdir also reports EEXIST for a plain file, so only this stat shows that the path is a folder.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace orvanex
