#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvanex {

// The directory of the program's executable with its trailing '/', or empty
// when the path holds no '/'. Set once at start-up; songinfo.dat and
// KqcQB1.log live there (unless the program is installed under /usr, see
// PlacesFor).
extern std::string ProgramDirectory;

// Everything of `executablePath` up to and including its last '/'.
[[nodiscard]] std::string DirectoryOf(std::string_view executablePath);

// The directory of /proc/self/exe (empty when it cannot be read).
[[nodiscard]] std::string ReadProgramDirectory();

// Where the log is written and the defaults are read, decided by where the
// program is installed, never by what happens to be writable (root can
// write everywhere):
// - installed under /usr (the Debian package): the log is
//   $XDG_STATE_HOME/orvanex/KqcQB1.log (default ~/.local/state/orvanex/), and
//   songinfo.dat is read from $XDG_CONFIG_HOME/orvanex/ (default
//   ~/.config/orvanex/), else from the program directory;
// - anywhere else (a build folder, ~/.local): both beside the program.
// Unset, empty or relative XDG variables fall back to their defaults under
// $HOME; without a usable $HOME both stay beside the program.
struct ProgramPlaces {
  std::string logFile;
  std::string logFolder;                   // to create before the first job; empty beside the program
  std::vector<std::string> songInfoFiles;  // the first that can be opened is read
};
using EnvironmentLookup = std::function<const char*(const char* name)>;
[[nodiscard]] ProgramPlaces PlacesFor(const std::string& programDirectory, const EnvironmentLookup& environment);
// The same for this process's environment.
[[nodiscard]] ProgramPlaces PlacesFor(const std::string& programDirectory);

// Creates `folder` and the folders above it that are missing, new ones with
// `mode` (less the umask). False with errno set when it cannot.
bool CreateFolders(const std::string& folder, mode_t mode);

}  // namespace orvanex
